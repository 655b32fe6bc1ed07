#include "platform/core/resources.h"

#ifdef __linux__
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace platform {
namespace {
std::span<const ResourceEntry> g_table;

#ifdef __linux__
struct Range {
  std::uintptr_t begin, end;
  bool inReadOnlySegment = false;
};

// Whether the range lies in one read-only loaded segment of the program or a library.
int findReadOnlySegment(dl_phdr_info* info, std::size_t, void* data) {
  Range& range = *static_cast<Range*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr, end = begin + segment.p_memsz;
    if (range.begin >= begin && range.end <= end) {
      range.inReadOnlySegment = true;
      return 1;
    }
  }
  return 0;
}
#endif
}  // namespace

void installResources(std::span<const ResourceEntry> table) { g_table = table; }

std::span<const std::uint8_t> findResource(std::string_view name, int type) {
  for (const ResourceEntry& e : g_table)
    if (e.type == type && name == e.name) return {e.data, e.size};
  return {};
}

void releaseFilePages(std::span<const std::uint8_t> bytes) {
#ifdef __linux__
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
  // Whole pages: the bytes that share a page with these come back from the file just the same.
  Range range{start / page * page, (start + bytes.size() + page - 1) / page * page};
  if (range.end <= range.begin) return;
  dl_iterate_phdr(findReadOnlySegment, &range);
  if (range.inReadOnlySegment)
    madvise(reinterpret_cast<void*>(range.begin), range.end - range.begin, MADV_DONTNEED);
#else
  (void)bytes;
#endif
}

}  // namespace platform
