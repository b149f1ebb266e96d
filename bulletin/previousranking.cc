#include "bulletin/previousranking.h"

#include <vector>

#include "text/cp437.h"

namespace {

// The bytes of the JSON text, from a string held whole or from a file a
// piece at a time: a ranking of 10^5 users is never held whole.
struct jsonsource {
  std::string_view text;  // what is held now
  std::size_t at = 0;
  filesystem* files = nullptr;  // with a file: where more comes from
  int handle = -1;
  std::vector<char> buffer;
  bool failed = false;  // a read failed: the text is no ranking

  // The next byte, or -1 at the end of the text.
  int peek() {
    if (at == text.size() && !refill()) return -1;
    return static_cast<unsigned char>(text[at]);
  }
  int next() {
    int byte = peek();
    if (byte >= 0) ++at;
    return byte;
  }
  bool refill() {
    if (!files || failed) return false;
    std::string error;
    long got = files->readinput(handle, buffer.data(), buffer.size(), error);
    if (got <= 0) {
      failed = got < 0;
      return false;
    }
    text = std::string_view(buffer.data(), static_cast<std::size_t>(got));
    at = 0;
    return true;
  }
};

// Deeper than this, a value is no part of a ranking: it is refused before
// it can use the stack up.
constexpr int deepest = 64;

void skipblanks(jsonsource& in) {
  for (int byte = in.peek(); byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
       byte = in.peek()) {
    in.next();
  }
}

bool expect(jsonsource& in, char wanted) {
  skipblanks(in);
  return in.next() == static_cast<unsigned char>(wanted);
}

bool expectword(jsonsource& in, std::string_view word) {
  for (char letter : word) {
    if (in.next() != static_cast<unsigned char>(letter)) return false;
  }
  return true;
}

int hexvalue(int byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

bool readhex4(jsonsource& in, unsigned& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = hexvalue(in.next());
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

void appendutf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A \u escape, the second half of a surrogate pair included.
bool readunicode(jsonsource& in, std::string& out) {
  unsigned code = 0;
  if (!readhex4(in, code)) return false;
  if (code >= 0xDC00 && code <= 0xDFFF) return false;
  if (code >= 0xD800 && code <= 0xDBFF) {
    unsigned low = 0;
    if (in.next() != '\\' || in.next() != 'u' || !readhex4(in, low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return false;
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  appendutf8(out, code);
  return true;
}

// A string, its opening quote already taken; its text goes to out.
bool readstring(jsonsource& in, std::string& out) {
  for (;;) {
    int byte = in.next();
    if (byte < 0x20) return false;  // the end of the text, or a raw control
    if (byte == '"') return true;
    if (byte != '\\') {
      out += static_cast<char>(byte);
      continue;
    }
    switch (in.next()) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u':
        if (!readunicode(in, out)) return false;
        break;
      default: return false;
    }
  }
}

// A byte '0' to '9'; false for the end of the text (-1).
bool decimaldigit(int byte) { return byte >= '0' && byte <= '9'; }

// A number as JSON writes one; whole says whether it was a plain
// non-negative integer, held in value when it fits in 63 bits.
bool readnumber(jsonsource& in, bool& whole, std::uint64_t& value) {
  whole = true;
  value = 0;
  if (in.peek() == '-') {
    in.next();
    whole = false;
  }
  int byte = in.next();
  if (!decimaldigit(byte)) return false;
  if (byte != '0') {
    value = static_cast<std::uint64_t>(byte - '0');
    while (decimaldigit(in.peek())) {
      std::uint64_t digit = static_cast<std::uint64_t>(in.next() - '0');
      if (value > (std::uint64_t{1} << 62) / 5) whole = false;  // past 2^63: no rank
      value = value * 10 + digit;
    }
  }
  if (in.peek() == '.') {
    in.next();
    whole = false;
    if (!decimaldigit(in.peek())) return false;
    while (decimaldigit(in.peek())) in.next();
  }
  if (in.peek() == 'e' || in.peek() == 'E') {
    in.next();
    whole = false;
    if (in.peek() == '+' || in.peek() == '-') in.next();
    if (!decimaldigit(in.peek())) return false;
    while (decimaldigit(in.peek())) in.next();
  }
  return true;
}

bool skipvalue(jsonsource& in, int depth);

// The members of an object or the items of an array, its opening bracket
// already taken, each handed to take (a key first for a member).
template <typename taking>
bool readmembers(jsonsource& in, bool object, taking&& take) {
  const char closing = object ? '}' : ']';
  skipblanks(in);
  if (in.peek() == static_cast<unsigned char>(closing)) {
    in.next();
    return true;
  }
  for (;;) {
    std::string key;
    if (object && (!expect(in, '"') || !readstring(in, key) || !expect(in, ':'))) return false;
    skipblanks(in);
    if (!take(key)) return false;
    skipblanks(in);
    int byte = in.next();
    if (byte == static_cast<unsigned char>(closing)) return true;
    if (byte != ',') return false;
  }
}

bool skipvalue(jsonsource& in, int depth) {
  if (depth > deepest) return false;
  skipblanks(in);
  switch (in.peek()) {
    case '{':
    case '[': {
      bool object = in.next() == '{';
      return readmembers(in, object, [&](const std::string&) { return skipvalue(in, depth + 1); });
    }
    case '"': {
      in.next();
      std::string ignored;
      return readstring(in, ignored);
    }
    case 't': return expectword(in, "true");
    case 'f': return expectword(in, "false");
    case 'n': return expectword(in, "null");
    default: {
      bool whole = false;
      std::uint64_t value = 0;
      return readnumber(in, whole, value);
    }
  }
}

// One user of "users": an object with a rank and a name.
bool readuser(jsonsource& in, previousranking& ranking) {
  if (in.next() != '{') return false;
  bool hasrank = false;
  bool hasname = false;
  std::uint64_t rank = 0;
  std::string name;
  bool read = readmembers(in, true, [&](const std::string& key) {
    if (key == "rank") {
      bool whole = false;
      if (!readnumber(in, whole, rank)) return false;
      hasrank = whole && rank > 0;
      return hasrank;
    }
    if (key == "name") {
      name.clear();
      hasname = in.next() == '"' && readstring(in, name);
      return hasname;
    }
    return skipvalue(in, 2);
  });
  if (!read || !hasrank || !hasname) return false;
  ranking.ranks.emplace(std::move(name), rank);
  return true;
}

previousranking parse(jsonsource& in, std::string_view program) {
  previousranking ranking;
  bool ofprogram = false;
  bool hasusers = false;
  bool read = expect(in, '{') && readmembers(in, true, [&](const std::string& key) {
    if (key == "program") {
      std::string named;
      if (in.next() != '"' || !readstring(in, named)) return false;
      ofprogram = named == program;
      return true;
    }
    if (key == "users") {
      if (in.next() != '[') return false;
      hasusers = true;
      return readmembers(in, false, [&](const std::string&) { return readuser(in, ranking); });
    }
    return skipvalue(in, 1);
  });
  skipblanks(in);
  if (!read || in.peek() != -1 || in.failed || !ofprogram || !hasusers) return previousranking();
  ranking.found = true;
  return ranking;
}

// The file is read in pieces of this size.
constexpr std::size_t piecesize = 64 * 1024;

}  // namespace

previousranking parsepreviousranking(std::string_view text, std::string_view program) {
  jsonsource in;
  in.text = text;
  return parse(in, program);
}

previousranking readpreviousranking(filesystem& files, const std::string& path,
                                    std::string_view program) {
  inputfailure failure;
  inputhandle input = openheldinput(files, path, failure);
  if (!input.held()) return previousranking();
  jsonsource in;
  in.files = &files;
  in.handle = input.get();
  in.buffer.resize(piecesize);
  return parse(in, program);
}

std::string rankingname(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char letter : name) {
    unsigned char byte = static_cast<unsigned char>(letter);
    if (byte < 0x80) {
      out += letter;
    } else {
      out += glyphutf8(byte);
    }
  }
  return out;
}
