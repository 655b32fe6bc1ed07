#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "music.h"

namespace mediagen {

// The tag written at the start of the built-in track.
inline const std::string kTrackTitle = "Огни над озером";   // "Lights over the lake"
inline const std::string kTrackArtist = "Mirelvaxto";

// The whole song as an MP3 file: an ID3v2.3 tag (title, artist) followed by constant-bitrate
// MPEG-1 Layer III frames at 192 kbit/s, 44100 Hz stereo, and nothing after the last frame (no
// ID3v1 tag).
std::vector<std::uint8_t> encodeMp3(const Song& song);

// An ID3v2.3 tag with title and artist frames, texts stored as UCS-2 with a byte-order mark.
std::vector<std::uint8_t> id3v23Tag(const std::string& titleUtf8, const std::string& artistUtf8);

}  // namespace mediagen
