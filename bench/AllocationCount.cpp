/*
 * Collects the call stacks behind observed operator new calls and prints the ones that allocated
 * most, with function names. RecordSite is handed to the allocation counter as its observer while
 * recording is on, and files stacks in a fixed hash table under g_sitesLock. ReportAllocationSites
 * detaches it, ranks the stacks, has Symbolize name their addresses, then empties the table for
 * the next run. RAGDASH_ALLOC_SITES gates both.
 */
#include "AllocationCount.h"

#include "support/AllocationCounter.h"

#include <dlfcn.h>
#include <unistd.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// The call stacks of recorded allocations, in a fixed table so that recording allocates nothing.
constexpr int kDepth = 40;
constexpr int kSkip = 2;  // the hook's own frame and operator new's
constexpr std::size_t kSites = 4096;

struct Site {
  void* frames[kDepth];
  int depth;
  std::uint64_t count;
};

// A count of 0 marks a free slot. Slots are freed only all together, so a search may stop at the
// first free one.
Site g_sites[kSites];
std::mutex g_sitesLock;
std::uint64_t g_lostSites = 0;
// Stops nested entry on one thread: an operator new reached from within the hook would otherwise
// record again and could lock g_sitesLock twice.
thread_local bool t_inHook = false;

void RecordSite() {
  if (t_inHook) return;
  t_inHook = true;
  // Asks for 42 frames so that up to 40 remain once the first 2 are dropped.
  void* frames[kDepth + kSkip];
  const int n = backtrace(frames, kDepth + kSkip) - kSkip;
  if (n > 0) {
    std::uint64_t hash = 1469598103934665603ull;
    // The hash takes the addresses in order and only picks the first slot to try; comparing the
    // frames decides a match.
    for (int i = 0; i < n; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[kSkip + i])) * 1099511628211ull;
    std::lock_guard lock(g_sitesLock);
    // Linear probing that wraps round: a stack starting at slot 4095 tries slot 0 next.
    for (std::size_t probe = 0; probe < kSites; ++probe) {
      Site& site = g_sites[(hash + probe) % kSites];
      if (site.count == 0) {
        std::memcpy(site.frames, frames + kSkip, sizeof(void*) * n);
        site.depth = n;
      } else if (site.depth != n || std::memcmp(site.frames, frames + kSkip, sizeof(void*) * n) != 0) {
        continue;
      }
      ++site.count;
      t_inHook = false;
      return;
    }
    // Reached only when all 4096 slots hold other stacks. It counts calls, not distinct stacks.
    ++g_lostSites;
  }
  t_inHook = false;
}

int SitesWanted() {
  const char* wanted = std::getenv("RAGDASH_ALLOC_SITES");
  return wanted ? std::atoi(wanted) : 0;
}

// The name of the function at each address (inlined callers included, innermost first), asked of
// addr2line once per module.
std::map<void*, std::string> Symbolize(const std::vector<void*>& addresses) {
  std::map<std::string, std::vector<std::pair<void*, std::uintptr_t>>> byModule;
  std::map<void*, std::string> names;
  for (void* address : addresses) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) {
      names[address] = "?";
      continue;
    }
    // A return address points past the call: step back into it.
    byModule[info.dli_fname].emplace_back(
        address, reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1);
    // The dynamic symbol's name stands in until addr2line gives one, and remains if the temporary
    // file or the command fails.
    names[address] = info.dli_sname ? info.dli_sname : "?";
  }
  for (const auto& [module, entries] : byModule) {
    char list[] = "/tmp/ragdash-alloc-sites-XXXXXX";
    const int fd = mkstemp(list);
    if (fd < 0) continue;
    FILE* out = fdopen(fd, "w");
    for (const auto& entry : entries) std::fprintf(out, "0x%zx\n", static_cast<std::size_t>(entry.second));
    std::fclose(out);
    const std::string command = "addr2line -C -f -i -a -e '" + module + "' < " + list + " 2>/dev/null";
    std::map<std::uintptr_t, std::string> byOffset;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char line[4096];
      std::uintptr_t current = 0;
      bool functionLine = false;
      while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // With -a each answer opens with its address; pairs of lines follow, function then
        // file:line, one pair per inlining level. An f inlined into g becomes "f <- g".
        if (text.rfind("0x", 0) == 0) {
          current = std::strtoull(text.c_str(), nullptr, 16);
          functionLine = true;
        } else if (functionLine) {
          std::string& name = byOffset[current];
          if (text != "??") name += (name.empty() ? "" : " <- ") + text;
          functionLine = false;
        } else {
          functionLine = true;  // the file:line, then the next inlined caller's name
        }
      }
      pclose(pipe);
    }
    std::remove(list);
    for (const auto& [address, offset] : entries)
      if (auto found = byOffset.find(offset); found != byOffset.end() && !found->second.empty()) names[address] = found->second;
  }
  return names;
}

}  // namespace

namespace ragdash::bench {

std::uint64_t AllocationCount() { return test::AllocationCount(); }

void RecordAllocationSites(bool on) {
  // Read once, so a call made every frame tests a bool instead of searching the environment.
  static const bool wanted = SitesWanted() > 0;
  if (wanted) test::SetAllocationObserver(on ? RecordSite : nullptr);
}

void ReportAllocationSites(const char* title, double frames) {
  const int wanted = SitesWanted();
  if (wanted <= 0) return;
  // Detach before locking: the vectors and strings built below allocate on this thread, and
  // RecordSite would try to take the lock already held here.
  test::SetAllocationObserver(nullptr);
  std::lock_guard lock(g_sitesLock);
  std::vector<const Site*> sites;
  std::uint64_t total = 0;
  for (const Site& site : g_sites)
    if (site.count > 0) {
      sites.push_back(&site);
      total += site.count;
    }
  std::sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
  std::fprintf(stderr, "== allocation sites of %s: %.2f a frame over %.0f frames (%zu stacks, %llu not kept)\n",
               title, frames > 0 ? total / frames : 0.0, frames, sites.size(),
               static_cast<unsigned long long>(g_lostSites));
  // Cut only after the header is printed, so that its stack count covers all the kept stacks.
  if (static_cast<int>(sites.size()) > wanted) sites.resize(wanted);
  std::vector<void*> addresses;
  for (const Site* site : sites) addresses.insert(addresses.end(), site->frames, site->frames + site->depth);
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  const auto names = Symbolize(addresses);
  for (const Site* site : sites) {
    std::fprintf(stderr, "  %.3f a frame (%llu)\n", frames > 0 ? site->count / frames : 0.0,
                 static_cast<unsigned long long>(site->count));
    for (int f = 0; f < site->depth; ++f) std::fprintf(stderr, "      %s\n", names.at(site->frames[f]).c_str());
  }
  for (Site& site : g_sites) site.count = 0;
  g_lostSites = 0;
}

}  // namespace ragdash::bench
