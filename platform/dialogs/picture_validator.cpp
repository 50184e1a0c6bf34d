/*
 * Checks text against a picture, a small pattern language, and rewrites it to the case and
 * literals the picture gives. Picture parses the picture into a tree of nodes, then walks the tree
 * with a matcher that carries all partial matches along together. The matcher also notes what the
 * ways that ran out of input wanted next, which tells unfinished text from wrong text and yields
 * the literals to fill in. IsValidInput lets unfinished text pass, while IsValid demands a full
 * match.
 */
#include "platform/dialogs/picture_validator.h"

#include <algorithm>
#include <cctype>

#include "platform/dialogs/message_box.h"
#include "platform/streams/stream.h"

namespace {

// What a part of a parsed picture matches.
enum class TPicKind : uint8_t {
  literal,
  anyDigit,
  anyLetter,
  upperLetter,
  anyChar,
  upperChar,
  sequence,
  choice,
  optional,
  repeat
};

// A parsed picture.
struct TPicNode {
  TPicKind kind = TPicKind::sequence;
  char ch = 0;
  // A count of 0 matches nothing and passes the states through unchanged.
  int count = -1;  // repeat: -1 for any number of times
  std::vector<TPicNode> kids;
};

// Recursive descent over the picture. A failure clears ok, which stops the loops so that the
// recursion unwinds.
class TPicParser {
 public:
  explicit TPicParser(std::string_view pic) : picture(pic) {}

  // True only when the whole picture was used up. After a failure the tree must not be matched,
  // since a repeat node may then lack the child that the matcher reads.
  bool Parse(TPicNode& root) {
    root = ParseChoice(0);
    return ok && position == picture.size();
  }

 private:
  // Yields a choice node even for a single alternative. An alternative may be empty, so "{a,}"
  // matches "a" or nothing.
  TPicNode ParseChoice(char stop) {
    TPicNode node;
    node.kind = TPicKind::choice;
    node.kids.push_back(ParseSequence(stop));
    while (ok && position < picture.size() && picture[position] == ',') {
      ++position;
      node.kids.push_back(ParseSequence(stop));
    }
    return node;
  }

  // Leaves the comma or the stop character unread, for ParseChoice or ParseEnclosed to consume.
  TPicNode ParseSequence(char stop) {
    TPicNode node;
    node.kind = TPicKind::sequence;
    while (ok && position < picture.size() && picture[position] != ',' &&
           picture[position] != stop) {
      node.kids.push_back(ParseItem());
    }
    return node;
  }

  // The choice inside a bracket pair up to `close`, as a node of `kind`
  // ([] optional, {} a group). Nesting deeper than kMaxDepth is refused.
  TPicNode ParseEnclosed(char close, TPicKind kind) {
    TPicNode node;
    node.kind = kind;
    if (++depth > kMaxDepth) ok = false;
    node.kids.push_back(ParseChoice(close));
    --depth;
    if (position < picture.size() && picture[position] == close) {
      ++position;
    } else {
      ok = false;
    }
    return node;
  }

  // Needs at least one unread character, so callers check the position first.
  TPicNode ParseItem() {
    TPicNode node;
    char c = picture[position++];
    switch (c) {
      case '*': {
        node.kind = TPicKind::repeat;
        if (position < picture.size() &&
            std::isdigit(static_cast<unsigned char>(picture[position]))) {
          int n = 0;
          // Stopping at 1000 keeps the count to 9999 at most. In "*12345#" the count is 1234, and
          // the "5" becomes the repeated item.
          while (position < picture.size() &&
                 std::isdigit(static_cast<unsigned char>(picture[position])) && n < 1000) {
            n = n * 10 + (picture[position++] - '0');
          }
          node.count = n;
        }
        // A repeat needs an item after it; this also guards the unchecked read in the nested
        // ParseItem.
        if (position >= picture.size() || picture[position] == ',' || picture[position] == ']' ||
            picture[position] == '}') {
          ok = false;
          return node;
        }
        node.kids.push_back(ParseItem());
        return node;
      }
      case '[':
        return ParseEnclosed(']', TPicKind::optional);
      case '{':
        return ParseEnclosed('}', TPicKind::sequence);
      case ']':
      case '}':
        ok = false;
        return node;
      case ';':
        if (position >= picture.size()) {
          ok = false;
          return node;
        }
        node.kind = TPicKind::literal;
        node.ch = picture[position++];
        return node;
      // clang-format off
      case '#': node.kind = TPicKind::anyDigit; return node;
      case '?': node.kind = TPicKind::anyLetter; return node;
      case '&': node.kind = TPicKind::upperLetter; return node;
      case '@': node.kind = TPicKind::anyChar; return node;
      case '!': node.kind = TPicKind::upperChar; return node;
      // clang-format on
      default:
        node.kind = TPicKind::literal;
        node.ch = c;
        return node;
    }
  }

  static constexpr int kMaxDepth = 32;
  std::string_view picture;
  size_t position = 0;
  int depth = 0;
  bool ok = true;
};

// Matches an input against a parsed picture, following every way through it
// at once: a state is how far the input has been matched and the text that
// part becomes.
class TPicMatcher {
 public:
  // The text in out has one byte for each input byte matched, so it is pos bytes long.
  struct State {
    size_t pos;
    std::string out;
  };
  using States = std::vector<State>;

  explicit TPicMatcher(const std::string& text) : input(text) {}

  // Takes the states before the node and returns those after it, at most one for each position.
  // Where two ways reach the same position the earlier one wins: "{&,?}" turns "a" into "A", while
  // "{?,&}" leaves it "a".
  States Match(const TPicNode& node, const States& in) {
    if (exhausted) return {};
    switch (node.kind) {
      case TPicKind::sequence: {
        States cur = in;
        for (const TPicNode& kid : node.kids) {
          if (cur.empty()) break;
          cur = Match(kid, cur);
        }
        return cur;
      }
      case TPicKind::choice: {
        States result;
        for (const TPicNode& kid : node.kids) AddAll(result, Match(kid, in));
        return result;
      }
      case TPicKind::optional: {
        // Starting with the incoming states covers the way that skips the part.
        States result = in;
        AddAll(result, Match(node.kids[0], in));
        return result;
      }
      case TPicKind::repeat: {
        if (node.count >= 0) {
          States cur = in;
          for (int i = 0; i < node.count && !cur.empty(); ++i) cur = Match(node.kids[0], cur);
          return cur;
        }
        States result = in;
        States frontier = in;
        while (!frontier.empty()) {
          States next = Match(node.kids[0], frontier);
          frontier.clear();
          for (State& s : next) {
            // Only positions not reached before go round again, so the loop ends even when the
            // repeated item can match nothing, as in "*[#]".
            if (!Has(result, s.pos)) {
              result.push_back(s);
              frontier.push_back(std::move(s));
            }
          }
        }
        return result;
      }
      default:
        return MatchChar(node, in);
    }
  }

  bool incomplete = false;
  // Set when a picture of deeply nested repetitions would take too long: the
  // input is then refused rather than the program kept waiting.
  bool exhausted = false;
  std::string prefixOut;         // what the whole input becomes on a way that wants more
  bool oneLiteralWanted = true;  // every way that wants more wants the same literal
  char wantedLiteral = 0;

 private:
  States MatchChar(const TPicNode& node, const States& in) {
    States result;
    // The extra 1 makes a call with no states cost something too.
    budget -= static_cast<int64_t>(in.size()) + 1;
    if (budget < 0) {
      exhausted = true;
      return result;
    }
    for (const State& s : in) {
      if (s.pos == input.size()) {
        // The way ends here, so only the first thing it lacks is recorded.
        Want(node, s.out);
        continue;
      }
      unsigned char c = static_cast<unsigned char>(input[s.pos]);
      char out = 0;
      if (Accepts(node, c, out) && !Has(result, s.pos + 1))
        result.push_back({s.pos + 1, s.out + out});
    }
    return result;
  }

  static bool Accepts(const TPicNode& node, unsigned char c, char& out) {
    switch (node.kind) {
      case TPicKind::anyDigit:
        out = static_cast<char>(c);
        return std::isdigit(c) != 0;
      case TPicKind::anyLetter:
        out = static_cast<char>(c);
        return std::isalpha(c) != 0;
      case TPicKind::upperLetter:
        out = static_cast<char>(std::toupper(c));
        return std::isalpha(c) != 0;
      case TPicKind::anyChar:
        out = static_cast<char>(c);
        return true;
      case TPicKind::upperChar:
        out = static_cast<char>(std::toupper(c));
        return true;
      case TPicKind::literal:
        // The picture's own letter is put out, so the literal "A" turns a typed "a" into "A".
        out = node.ch;
        return std::toupper(c) == std::toupper(static_cast<unsigned char>(node.ch));
      default:
        return false;
    }
  }

  // The first way to run out sets prefixOut and the literal; later ones can only clear
  // oneLiteralWanted. For "{Red,Rust}" an empty input wants "R" both ways, but "R" wants "e" or
  // "u", so nothing more is filled in.
  void Want(const TPicNode& node, const std::string& out) {
    if (!incomplete) {
      incomplete = true;
      prefixOut = out;
      wantedLiteral = node.kind == TPicKind::literal ? node.ch : 0;
      oneLiteralWanted = node.kind == TPicKind::literal;
    } else if (node.kind != TPicKind::literal || node.ch != wantedLiteral) {
      oneLiteralWanted = false;
    }
  }

  static bool Has(const States& states, size_t pos) {
    return std::any_of(states.begin(), states.end(),
                       [pos](const State& s) { return s.pos == pos; });
  }
  static void AddAll(States& into, States from) {
    for (State& s : from) {
      if (!Has(into, s.pos)) into.push_back(std::move(s));
    }
  }

  const std::string& input;
  int64_t budget = 4000000;
};

bool ParsePicture(std::string_view pic, TPicNode& root) { return TPicParser(pic).Parse(root); }

}  // namespace

TPXPictureValidator::TPXPictureValidator(std::string_view aPic, bool autoFill) : pic(aPic) {
  if (autoFill) options |= voFill;
  if (!SyntaxCheck()) status = vsSyntax;
}

TPXPictureValidator::TPXPictureValidator(TStream& stream) : TValidator(stream) {
  pic = stream.ReadString(255);
  if (!SyntaxCheck()) status = vsSyntax;
}

void TPXPictureValidator::Store(TStream& stream) const {
  // The base part goes first, in the order the stream constructor reads it.
  TValidator::Store(stream);
  stream.WriteString(pic);
}

bool TPXPictureValidator::SyntaxCheck() const {
  TPicNode root;
  return ParsePicture(pic, root);
}

// With "##/##" and autoFill, "12" wants only "/" and becomes "12/"; the next pass wants a digit
// and answers incomplete.
TPicResult TPXPictureValidator::Picture(std::string& input, bool autoFill) const {
  TPicNode root;
  if (!ParsePicture(pic, root)) return TPicResult::syntax;
  // Each pass either ends or appends one literal: bounded by the picture.
  for (int pass = 0; pass <= 256; ++pass) {
    // A new matcher for each pass, because it refers to input, which changes below, and its notes
    // hold for one text only.
    TPicMatcher matcher(input);
    TPicMatcher::States finals = matcher.Match(root, {{0, std::string()}});
    if (matcher.exhausted) return TPicResult::error;
    for (const TPicMatcher::State& s : finals) {
      // A full match is looked for before any filling, so an optional literal at the end is not
      // added: "5" is complete for "#[-]".
      if (s.pos == input.size()) {
        input = s.out;
        return TPicResult::complete;
      }
    }
    if (!matcher.incomplete) return input.empty() ? TPicResult::empty : TPicResult::error;
    input = matcher.prefixOut;
    // The limit of 255 bytes also ends long runs of literals, such as those of "*300-".
    if (!(autoFill && matcher.oneLiteralWanted) || input.size() >= 255) {
      return input.empty() ? TPicResult::empty : TPicResult::incomplete;
    }
    input += matcher.wantedLiteral;
  }
  return TPicResult::incomplete;
}

void TPXPictureValidator::Error() {
  MessageBox("Input does not conform to picture:\r%s", {TFormatArg::Str(pic)},
             mfError | mfOKButton);
}

bool TPXPictureValidator::IsValidInput(std::string& s, bool suppressFill) {
  // An empty picture accepts everything; matched as a picture it would fit only empty text.
  if (pic.empty()) return true;
  TPicResult r = Picture(s, (options & voFill) && !suppressFill);
  // Incomplete and empty text pass, so that a text can be built up step by step; s may come back
  // changed in case or with literals added.
  return r != TPicResult::error && r != TPicResult::syntax;
}

bool TPXPictureValidator::IsValid(const std::string& s) {
  if (pic.empty()) return true;
  // Picture rewrites its argument, so it works on a copy. With filling off, text that lacks only a
  // closing literal is not valid.
  std::string copy = s;
  return Picture(copy, false) == TPicResult::complete;
}
