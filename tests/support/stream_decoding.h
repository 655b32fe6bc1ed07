#pragma once
// Decoding one stream of a file with FFmpeg's own decoder, for the reference pictures and sounds
// the tests compare with: the opened file and decoder, and the loop that hands on each decoded
// frame, draining the decoder at the end of the file.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <functional>
#include <string>

namespace test_support {

class StreamDecoding {
 public:
  // Opens the file and the decoder of its best stream of that kind.
  StreamDecoding(const std::string& path, AVMediaType kind);
  ~StreamDecoding();
  StreamDecoding(const StreamDecoding&) = delete;
  StreamDecoding& operator=(const StreamDecoding&) = delete;

  bool opened() const { return codec_ != nullptr; }
  const AVStream* stream() const { return opened() ? format_->streams[index_] : nullptr; }

  // Hands each decoded frame of the stream, in order, to onFrame (which must not keep it past
  // the call) until it returns false or the stream has ended.
  void forEachFrame(const std::function<bool(AVFrame* frame)>& onFrame);

 private:
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int index_ = -1;
};

}  // namespace test_support
