#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The program's sound: one output device whose mixer sums every playing stream in floating point
// (a limiter lowers the gain where the sum would pass 16-bit full scale; a sum within it passes
// unchanged, 1 ms late), streams decoded from files, streams fed with PCM by their owner (a
// video's sound track), and the recording input delivered block by block. Every call below is made on the main thread
// unless it says otherwise; the callbacks run on the audio threads and must return quickly.
namespace platform::audio {

// The module's version: the high 16 bits are the interface generation the sound elements check
// (0x0204), the low 16 bits this implementation's revision.
std::uint32_t version();

// Codes of lastError(). 0 means the last call succeeded.
enum Error : int {
  kOk = 0,
  kErrorFileOpen = 2,       // the file cannot be opened or read
  kErrorDriver = 3,         // no audio driver, or the device cannot be opened
  kErrorHandle = 5,         // no such stream
  kErrorNotReady = 8,       // output (or recording) has not been opened
  kErrorAlready = 14,       // already opened
  kErrorDevice = 23,        // no such device
  kErrorFileFormat = 41,    // the file holds no sound this module can decode
  kErrorUnknown = -1,
};
// The code of the last failed (or succeeded: 0) call of this module made on this thread.
int lastError();

// --- Output --------------------------------------------------------------------------------------
// Opens the output device (-1 = the default one) at the given rate: 16-bit stereo, a device buffer
// of at most 2048 frames. True when output is ready; false with lastError() set (kErrorAlready
// when it is open already).
bool openOutput(int device, int frequency);
// Lets the device run (after openOutput, whatever its result). Harmless when nothing is open.
void startOutput();
// True between a successful openOutput and shutdown().
bool outputOpen();

// --- Streams -------------------------------------------------------------------------------------
using StreamId = std::uint32_t;  // 0 = none
using SyncId = std::uint32_t;    // 0 = none

// Opens a file (format recognised from its content) as a paused stream, resampled to the output's
// format; decoding runs ahead on a worker thread into a small ring. 0 on failure, with lastError()
// set: output not open, file missing, unreadable, not a regular file, or holding no sound.
StreamId createFileStream(const std::string& path);

// A stream the owner fills: interleaved 16-bit stereo frames at the output's rate. pushFrames
// copies as many frames as fit into the stream's bounded ring and returns how many it took; any
// thread (the producer's). 0 when output is not open.
StreamId createPushStream();
std::size_t pushFrames(StreamId stream, std::span<const std::int16_t> interleaved);

// Calls fn once, on an audio thread, when the stream has played its last frame. Returns the sync's
// id (0 for an unknown stream).
SyncId setEndSync(StreamId stream, std::function<void()> fn);
void removeSync(StreamId stream, SyncId sync);

// Starts or continues playing; restart plays from the beginning. A new stream starts at its
// beginning either way. Unknown ids are ignored.
void play(StreamId stream, bool restart);
// Stops the stream's sound at once and frees it with its syncs and decoder. 0 and unknown ids are
// harmless.
void freeStream(StreamId stream);

// --- Recording -----------------------------------------------------------------------------------
// Opens a recording device: 0 is the first capture device, or the one whose name contains the
// text of MIRELVAXTO_RECORDING_DEVICE when that is set (monitors of the outputs included, e.g.
// "Monitor"). False with lastError() set on failure.
bool openRecording(int device);

// Gets each block of captured samples (16-bit signed little-endian, `channels` interleaved) on
// the recording thread, one block at a time, in order. Returning false stops the recording.
using BlockHandler = std::function<bool(std::span<const std::uint8_t> block)>;
// Starts recording at the given rate and channel count. Returns a non-zero recording id, or 0
// with lastError() set (recording not opened).
std::uint32_t startRecording(int frequency, int channels, BlockHandler onBlock);

// --- Rendering -----------------------------------------------------------------------------------
// The output and the recording input without devices, for rendering to a file: openOutput and
// openRecording succeed without opening anything, the mixer runs only when renderOutput asks for
// the next frames, and the recording input hears what it mixed, as a recording of the output's
// monitor would. Main thread, before anything is opened; there is no way back.
void useRenderedOutput();
bool renderedOutput();
// The next out.size() / 2 frames of the output (interleaved stereo at the output's rate), mixed as
// the device would have played them. Every playing file stream gives its frames (the call waits
// for its decoder), a pushed stream what its owner has pushed. The same frames reach a running
// recording at its rate (when it equals the output's) as 16-bit blocks of 1024 frames, mono or
// stereo as asked, on this thread. Silence when output is not open.
void renderOutput(std::span<std::int16_t> out);

// The length of the sound of a file in frames at the given rate, by decoding all of it; -1 when
// the file cannot be opened or holds no sound that FFmpeg decodes (lastError() tells which).
// Any thread; no output needed.
std::int64_t soundFileFrames(const std::string& path, int frequency);

// --- End -----------------------------------------------------------------------------------------
// Closes recording and output and frees every stream; the module can be opened again afterwards.
// The application calls it at the end; tests call it between runs.
void shutdown();

}  // namespace platform::audio
