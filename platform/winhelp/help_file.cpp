// The help text source and the compiled help file. The compiled form is a
// magic word, a topic count, and per topic its keyword, title and
// paragraphs as length-prefixed strings (little-endian 32-bit lengths).
#include <strings.h>

#include <cstring>

#include "platform/winhelp.h"

namespace platform::help {

namespace {

constexpr std::string_view kMagic = "MVHELP01";

// Dropping '\r' as well lets source with CRLF line ends parse like source with plain LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Writes the length low byte first, then the bytes with no terminator: "abc" becomes 3, 0, 0, 0,
// 'a', 'b', 'c'. Reader::String is the inverse, so the two must change together.
void PutString(std::string& out, std::string_view s) {
  const uint32_t n = static_cast<uint32_t>(s.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  out += s;
}

// Consumes a view of the file from the front. It copies nothing until String returns, so the bytes
// must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::optional<uint32_t> Number() {
    if (bytes_.size() < 4) return std::nullopt;
    uint32_t n = 0;
    // The uint8_t step keeps a byte of 0x80 or more from being sign-extended over the higher bits.
    // Bytes 0x2C, 1, 0, 0 give 300.
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[i])) << (8 * i);
    bytes_.remove_prefix(4);
    return n;
  }
  std::optional<std::string> String() {
    auto n = Number();
    // The length is checked against what is left before anything is copied, so a length past the
    // end fails instead of reading short.
    if (!n || *n > bytes_.size()) return std::nullopt;
    std::string s(bytes_.substr(0, *n));
    bytes_.remove_prefix(*n);
    return s;
  }

 private:
  std::string_view bytes_;
};

}  // namespace

// Keywords match without regard to ASCII case. Sizes are compared first because strncasecmp gets
// the length from the keyword, which need not be terminated. The pointer refers into topics and
// goes stale when that vector changes.
const Topic* HelpFile::Find(std::string_view keyword) const {
  for (const Topic& topic : topics)
    if (topic.keyword.size() == keyword.size() &&
        strncasecmp(topic.keyword.data(), keyword.data(), keyword.size()) == 0)
      return &topic;
  return nullptr;
}

std::optional<HelpFile> ParseHelpSource(std::string_view text, std::string* error) {
  HelpFile file;
  std::string paragraph;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) -> std::optional<HelpFile> {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  // Stores the collected paragraph in the latest topic, so at least one topic must exist unless
  // the paragraph is empty. Runs of blank lines add nothing.
  auto endParagraph = [&] {
    if (!paragraph.empty()) file.topics.back().paragraphs.push_back(paragraph);
    paragraph.clear();
  };
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    // Skipped before the blank-line test, so a comment between two lines of text does not split
    // their paragraph.
    if (!line.empty() && line.front() == '#') continue;
    if (line.starts_with("@topic")) {
      if (!file.topics.empty()) endParagraph();
      const std::string keyword(Trim(line.substr(6)));
      if (keyword.empty()) return fail("a topic needs a keyword");
      if (file.Find(keyword)) return fail("topic \"" + keyword + "\" is defined twice");
      // The title starts out as the keyword and stays so unless an @title line follows.
      file.topics.push_back(Topic{keyword, keyword, {}});
      continue;
    }
    if (file.topics.empty()) {
      if (line.empty()) continue;
      return fail("text before the first @topic");
    }
    if (line.starts_with("@title")) {
      file.topics.back().title = std::string(Trim(line.substr(6)));
      continue;
    }
    if (line.starts_with("@")) return fail("unknown directive " + std::string(line));
    if (line.empty()) {
      endParagraph();
    } else if (line.starts_with("* ")) {
      endParagraph();
      // The "* " marker stays in the stored text; the viewer recognises list items by it. Plain
      // lines that follow are joined to the item.
      paragraph = line;
    } else {
      if (!paragraph.empty()) paragraph += ' ';
      paragraph += line;
    }
  }
  // The last paragraph has no blank line or @topic after it to close it.
  if (!file.topics.empty()) endParagraph();
  if (file.topics.empty()) return fail("no topics");
  // Links must lead somewhere.
  for (const Topic& topic : file.topics)
    for (const std::string& p : topic.paragraphs)
      for (size_t at = p.find("[["); at != std::string::npos; at = p.find("[[", at + 2)) {
        const size_t close = p.find("]]", at);
        if (close == std::string::npos) return fail("an unclosed link in topic " + topic.keyword);
        // In "see [[Setup]]." the link opens at 4 and closes at 11, so the target is the 5
        // characters from 6. This pass waits until all topics are read, which lets links point
        // forward.
        const std::string target = p.substr(at + 2, close - at - 2);
        if (!file.Find(target)) return fail("topic " + topic.keyword + " links to unknown topic \"" + target + "\"");
      }
  return file;
}

std::string CompileHelpFile(const HelpFile& file) {
  std::string out(kMagic);
  PutString(out, "");  // reserved
  const uint32_t count = static_cast<uint32_t>(file.topics.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
  for (const Topic& topic : file.topics) {
    PutString(out, topic.keyword);
    PutString(out, topic.title);
    const uint32_t n = static_cast<uint32_t>(topic.paragraphs.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    for (const std::string& p : topic.paragraphs) PutString(out, p);
  }
  return out;
}

std::optional<HelpFile> ReadHelpFile(std::string_view bytes) {
  if (!bytes.starts_with(kMagic)) return std::nullopt;
  Reader reader(bytes.substr(kMagic.size()));
  if (!reader.String()) return std::nullopt;
  auto count = reader.Number();
  if (!count) return std::nullopt;
  HelpFile file;
  // The count is not used to reserve memory; one larger than the data ends at the first read that
  // fails.
  for (uint32_t t = 0; t < *count; ++t) {
    Topic topic;
    auto keyword = reader.String();
    auto title = reader.String();
    auto paragraphs = reader.Number();
    // All three reads are made before the check, and one failure rejects the whole file, so no
    // partly read topic is kept.
    if (!keyword || !title || !paragraphs) return std::nullopt;
    topic.keyword = *keyword;
    topic.title = *title;
    for (uint32_t p = 0; p < *paragraphs; ++p) {
      auto text = reader.String();
      if (!text) return std::nullopt;
      topic.paragraphs.push_back(*text);
    }
    file.topics.push_back(std::move(topic));
  }
  // Keeps the rule that a loaded file has a first topic, which the viewer uses as its contents
  // page.
  if (file.topics.empty()) return std::nullopt;
  return file;
}

}  // namespace platform::help
