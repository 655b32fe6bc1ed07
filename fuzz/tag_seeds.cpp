// Writes the seed inputs of the tag reader fuzzer into a folder: ID3v1 tails, ID3v2 tags of every
// version and text encoding, both together, and a tag whose sizes lie.
#include "fuzz/seed_folder.h"
#include "tests/media/tag_fixtures.h"

using namespace tag_fixtures;

int main(int argc, char** argv) {
  fuzz_support::SeedFolder folder;
  if (!folder.open(argc, argv)) return 2;
  auto save = [&](const Bytes& b) { folder.save(b); };
  save(id3v1("Song", "Band", "Album", "1999", "Comment", 12));
  for (int version : {2, 3, 4}) {
    for (Encoding e : {Encoding::Latin1, Encoding::Utf16Bom, Encoding::Utf16Be, Encoding::Utf8}) {
      const bool v2 = version == 2;
      Bytes b = id3v2(version, {{v2 ? "TT2" : "TIT2", textPayload(e, "Title")},
                                {v2 ? "TP1" : "TPE1", textPayload(e, "Artist")},
                                {v2 ? "TCO" : "TCON", textPayload(e, "(17)")},
                                {v2 ? "COM" : "COMM", commentPayload(e, "Note")}});
      append(b, mpegFrames(2));
      save(b);
    }
  }
  Bytes both = id3v2(3, {{"TIT2", textPayload(Encoding::Latin1, "v2")}});
  append(both, mpegFrames(1));
  append(both, id3v1("v1", "", "", "", "", 255));
  save(both);
  Bytes lie = id3v2(4, {{"TIT2", textPayload(Encoding::Utf8, "Lie")}}, (256u << 20) - 1);
  append(lie, mpegFrames(1));
  save(lie);
  return 0;
}
