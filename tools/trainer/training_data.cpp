/*
 * Loads sample files in large blocks and parses each block on all workers, keeping file and line
 * order. LoadFile passes on whole lines only and carries a cut-off line over to the next block;
 * ParseBlock divides the text at newlines, one piece per worker, and appends the results in worker
 * order. The per-worker results are reused for all blocks and files, so each round must reset them
 * first.
 */
#include "tools/trainer/training_data.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 24;  // about 230,000 lines

struct PartResult {
  std::vector<TrainingSample> samples;
  std::uint64_t lines = 0;
  std::uint64_t malformed = 0;
};

void ParseLines(std::string_view text, PartResult& out) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Lines of blanks, tabs or a lone carriage return count neither as read nor as malformed.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    ++out.lines;
    if (const std::optional<TrainingSample> sample = ParseSampleLine(line)) {
      out.samples.push_back(*sample);
    } else {
      ++out.malformed;
    }
  }
}

// Parses whole lines of text on all workers and appends the results in order.
void ParseBlock(std::string_view text, WorkerPool& pool, std::vector<PartResult>& parts, TrainingData& data) {
  const std::size_t workers = pool.Size();
  std::vector<std::size_t> cuts(workers + 1, text.size());
  cuts[0] = 0;
  for (std::size_t w = 1; w < workers; ++w) {
    // An even split moved on to just after the next newline. A long line may have pushed the
    // previous cut beyond this point; starting from there keeps the cuts from going backwards, and
    // the piece may then be empty.
    std::size_t cut = text.size() * w / workers;
    if (cut < cuts[w - 1]) cut = cuts[w - 1];
    const std::size_t newline = text.find('\n', cut);
    cuts[w] = newline == std::string_view::npos ? text.size() : newline + 1;
  }
  pool.Run([&](std::size_t w) {
    // Reset even when the piece is empty, because the loop below adds up every part. clear keeps
    // the capacity for the next block.
    parts[w].samples.clear();
    parts[w].lines = parts[w].malformed = 0;
    if (cuts[w] < cuts[w + 1]) ParseLines(text.substr(cuts[w], cuts[w + 1] - cuts[w]), parts[w]);
  });
  for (const PartResult& part : parts) {
    data.samples.insert(data.samples.end(), part.samples.begin(), part.samples.end());
    data.lines += part.lines;
    data.malformed += part.malformed;
  }
}

bool LoadFile(const std::string& path, WorkerPool& pool, std::vector<PartResult>& parts, TrainingData& data) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  std::string buffer;
  std::size_t carried = 0;  // an unfinished last line, kept for the next block
  while (true) {
    buffer.resize(carried + BlockSize);
    const std::size_t got = std::fread(buffer.data() + carried, 1, BlockSize, file.get());
    const std::size_t filled = carried + got;
    // At the end of the file, what was carried is a last line without a newline, and it is parsed
    // too.
    if (got == 0) {
      if (std::ferror(file.get())) return false;
      ParseBlock(std::string_view(buffer.data(), filled), pool, parts, data);
      return true;
    }
    const std::size_t lastNewline = std::string_view(buffer.data(), filled).rfind('\n');
    // Without a newline in the buffer nothing is parsed yet: all of it is carried, and the buffer
    // grows by another block.
    const std::size_t whole = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
    ParseBlock(std::string_view(buffer.data(), whole), pool, parts, data);
    buffer.erase(0, whole);
    carried = filled - whole;
  }
}

}  // namespace

TrainingData LoadTrainingData(const std::vector<std::string>& paths, WorkerPool& pool) {
  TrainingData data;
  std::vector<PartResult> parts(pool.Size());
  for (const std::string& path : paths) {
    if (!LoadFile(path, pool, parts, data)) {
      // Samples of the earlier files stay in data, so callers have to look at error first.
      data.error = path;
      return data;
    }
  }
  return data;
}
