#include "platform/media/song_tags.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace platform {
namespace {

// The ID3v1 genre names, numbered from 0, spelt as FFmpeg's tag reader gives them.
constexpr const char* kGenres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave",
    "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American",
    "Cabaret", "New Wave", "Psychedelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebop", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
    "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A Cappella",
    "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore Techno", "Terror",
    "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "Jpop", "Synthpop", "Abstract", "Art Rock", "Baroque", "Bhangra",
    "Big Beat", "Breakbeat", "Chillout", "Downtempo", "Dub", "EBM", "Eclectic", "Electro",
    "Electroclash", "Emo", "Experimental", "Garage", "Global", "IDM", "Illbient", "Industro-Goth",
    "Jam Band", "Krautrock", "Leftfield", "Lounge", "Math Rock", "New Romantic", "Nu-Breakz",
    "Post-Punk", "Post-Rock", "Psytrance", "Shoegaze", "Space Rock", "Trop Rock", "World Music",
    "Neoclassical", "Audiobook", "Audio Theatre", "Neue Deutsche Welle", "Podcast", "Indie Rock",
    "G-Funk", "Dubstep", "Garage Rock", "Psybient",
};

// An open regular file; opening never blocks, whatever the name names.
class RegularFile {
 public:
  explicit RegularFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    size_ = st.st_size;
  }
  ~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  off_t size() const { return size_; }
  // Reads up to n bytes at offset; the count read, 0 at the end, -1 on an error.
  ssize_t readAt(void* into, std::size_t n, off_t offset) const {
    for (;;) {
      const ssize_t got = ::pread(fd_, into, n, offset);
      if (got >= 0 || errno != EINTR) return got;
    }
  }

 private:
  int fd_ = -1;
  off_t size_ = 0;
};

// Where FFmpeg's reader takes its bytes from: a file or memory, never more than `limit` bytes
// from the start, read forward only (so the reader does not go looking for tags at the end).
struct TagSource {
  const RegularFile* file = nullptr;
  std::span<const std::uint8_t> memory;
  std::size_t position = 0;
  std::size_t limit = 10;  // the tag's header, until it has been read

  std::size_t length() const {
    const std::size_t whole = file ? static_cast<std::size_t>(file->size()) : memory.size();
    return std::min(whole, limit);
  }
  static int read(void* opaque, std::uint8_t* into, int size) {
    auto* self = static_cast<TagSource*>(opaque);
    const std::size_t left = self->length() - std::min(self->position, self->length());
    const std::size_t n = std::min(left, static_cast<std::size_t>(size));
    if (n == 0) return AVERROR_EOF;
    if (self->file) {
      const ssize_t got = self->file->readAt(into, n, static_cast<off_t>(self->position));
      if (got <= 0) return got == 0 ? AVERROR_EOF : AVERROR(EIO);
      self->position += static_cast<std::size_t>(got);
      return static_cast<int>(got);
    }
    std::memcpy(into, self->memory.data() + self->position, n);
    self->position += n;
    return static_cast<int>(n);
  }
};

bool startsWithId3v2(const std::uint8_t* head, std::size_t n) {
  // "ID3", a major version below 0xFF, and four size bytes below 0x80 each.
  return n >= 10 && std::memcmp(head, "ID3", 3) == 0 && head[3] != 0xFF && head[4] != 0xFF &&
         ((head[6] | head[7] | head[8] | head[9]) & 0x80) == 0;
}

std::string entry(const AVDictionary* dict, const char* key) {
  const AVDictionaryEntry* e = av_dict_get(dict, key, nullptr, AV_DICT_MATCH_CASE);
  return e && e->value ? std::string(e->value) : std::string();
}

// The year of a date text: its first four characters when they are digits, else the whole text.
std::string yearOf(const std::string& date) {
  if (date.size() >= 4 && std::all_of(date.begin(), date.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
    return date.substr(0, 4);
  return date;
}

std::optional<SongTags> readThrough(TagSource& source) {
  // The program keeps no log: FFmpeg's remarks on odd files go nowhere.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  std::uint8_t head[10];
  const int got = TagSource::read(&source, head, sizeof head);
  if (got < 0 || !startsWithId3v2(head, static_cast<std::size_t>(got))) return std::nullopt;
  // The tag as its header gives it (a footer of 10 more bytes at most), then room for the first
  // audio frames.
  const std::size_t tagSize = (std::size_t{head[6]} << 21) | (std::size_t{head[7]} << 14) | (std::size_t{head[8]} << 7) | head[9];
  source.limit = std::min(10 + tagSize + 10 + (std::size_t{64} << 10), kTagReadLimit);
  source.position = 0;

  constexpr int kBufferSize = 16 * 1024;
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
  if (!buffer) return std::nullopt;
  AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &source, &TagSource::read, nullptr, nullptr);
  if (!io) {
    av_free(buffer);
    return std::nullopt;
  }
  AVFormatContext* format = avformat_alloc_context();
  std::optional<SongTags> tags;
  if (format) {
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Told it is MP3, the reader does not probe; opening reads the ID3v2 tag and the first
    // frame headers, decodes nothing, and fails on nothing but unreadable data.
    if (avformat_open_input(&format, nullptr, av_find_input_format("mp3"), nullptr) == 0) {
      SongTags t;
      t.title = entry(format->metadata, "title");
      t.artist = entry(format->metadata, "artist");
      t.album = entry(format->metadata, "album");
      t.year = yearOf(entry(format->metadata, "date"));
      t.comment = entry(format->metadata, "comment");
      t.genre = genreNumber(entry(format->metadata, "genre"));
      tags = std::move(t);
      avformat_close_input(&format);
    } else {
      format = nullptr;  // freed by the failed open
    }
  }
  avformat_free_context(format);
  av_freep(&io->buffer);
  avio_context_free(&io);
  return tags;
}

}  // namespace

bool readFileTail128(const std::string& path, std::array<char, 128>& tail) {
  const RegularFile file(path);
  if (!file.ok() || file.size() < 128) return false;
  std::array<char, 128> bytes{};
  if (file.readAt(bytes.data(), bytes.size(), file.size() - 128) != 128) return false;
  tail = bytes;
  return true;
}

std::optional<SongTags> readId3v2Tags(const std::string& path) {
  const RegularFile file(path);
  if (!file.ok()) return std::nullopt;
  TagSource source;
  source.file = &file;
  return readThrough(source);
}

std::optional<SongTags> readId3v2Tags(std::span<const std::uint8_t> bytes) {
  TagSource source;
  source.memory = bytes;
  return readThrough(source);
}

int genreNumber(const std::string& text) {
  const std::string_view t = text;
  std::string_view digits = t;
  if (digits.size() >= 3 && digits.front() == '(' && digits.back() == ')') digits = digits.substr(1, digits.size() - 2);
  if (!digits.empty() && digits.size() <= 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int n = std::stoi(std::string(digits));
    if (n <= 255) return n;
  }
  for (std::size_t i = 0; i < std::size(kGenres); ++i)
    if (!text.empty() && strcasecmp(text.c_str(), kGenres[i]) == 0) return static_cast<int>(i);
  return 255;
}

}  // namespace platform
