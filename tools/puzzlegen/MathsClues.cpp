// Expression generation and the matching evaluator.
#include "MathsClues.h"

#include <cstdlib>
#include <functional>

namespace quorvelle::puzzlegen {

namespace {

// Turns numbers into arithmetic clues and reads such clues back. SequenceClue asks ExpressionFor
// for one expression per number, or for a single start value when ConstantStep finds a steady
// step. ExpressionFor draws from the forms FormsFor allows and accepts a result only after
// EvaluateChecked has parsed it back to the wanted value. EvaluateClue goes the other way with the
// same Parser, so the clue wording and the operator strings written here must stay in line with
// what it reads.
const std::string kTimes = "\xC3\x97";    // U+00D7
const std::string kDivide = "\xC3\xB7";   // U+00F7
const std::string kSquared = "\xC2\xB2";  // U+00B2

std::string N(int v) {
    return std::to_string(v);
}

// Each form returns an expression for `v` or nothing; operands never equal `v`.
using Form = std::function<std::optional<std::string>(int v, Rng& rng)>;

// Both parts are at least 1 and so smaller than v, which is why 1 has no sum. For 7 with a = 3 the
// result is "3 + 4".
std::optional<std::string> Plus(int v, Rng& rng) {
    if (v < 2) return std::nullopt;
    const int a = rng.Range(1, v - 1);
    return N(a) + " + " + N(v - a);
}

// Adds b to v and takes it away again: 12 with b = 5 gives "17 - 5". A b equal to v would show the
// answer, so it is drawn again, up to eight times.
std::optional<std::string> Minus(int v, Rng& rng) {
    for (int tries = 0; tries < 8; ++tries) {
        const int b = rng.Range(1, v < 10 ? 9 : 15);
        if (b == v) continue;
        return N(v + b) + " - " + N(b);
    }
    return std::nullopt;
}

// Each draw leaves at least 1 for every part still to come. For 10 with a = 4, b can be at most 5,
// and b = 5 gives "4 + 5 + 1".
std::optional<std::string> ThreeSum(int v, Rng& rng) {
    if (v < 3) return std::nullopt;
    const int a = rng.Range(1, v - 2);
    const int b = rng.Range(1, v - a - 1);
    return N(a) + " + " + N(b) + " + " + N(v - a - b);
}

// Splits v + c into two parts and takes c off again: for 6 with c = 3 the total is 9, and a = 5
// gives "5 + 4 - 3". Draws in which a part equals v are repeated.
std::optional<std::string> PlusMinus(int v, Rng& rng) {
    for (int tries = 0; tries < 8; ++tries) {
        const int c = rng.Range(1, 9);
        const int total = v + c;
        const int a = rng.Range(1, total - 1);
        const int b = total - a;
        if (a == v || b == v || c == v) continue;
        return N(a) + " + " + N(b) + " - " + N(c);
    }
    return std::nullopt;
}

// Both factors must lie in 2..12. 24 offers 2, 3, 4, 6, 8 and 12 as the first factor, so either
// order can come up; 26 offers none, because 2 would need 13.
std::optional<std::string> Product(int v, Rng& rng) {
    std::vector<int> factors;
    for (int a = 2; a <= 12; ++a) {
        if (v % a == 0 && v / a >= 2 && v / a <= 12 && a != v && v / a != v) factors.push_back(a);
    }
    if (factors.empty()) return std::nullopt;
    const int a = factors[static_cast<std::size_t>(rng.Below(factors.size()))];
    return N(a) + " " + kTimes + " " + N(v / a);
}

// Multiplies up so that the division is exact: 8 with b = 7 gives "56 ÷ 7". The smaller divisors
// above 20 hold the dividend down, to 495 at most for a value of 99. A divisor equal to v fails
// this try, and the caller may call again.
std::optional<std::string> Quotient(int v, Rng& rng) {
    const int b = rng.Range(2, v <= 20 ? 9 : 5);
    if (b == v) return std::nullopt;
    return N(v * b) + " " + kDivide + " " + N(b);
}

// Only perfect squares from 4 upwards succeed: 49 gives "7²" and 50 gives nothing.
std::optional<std::string> Square(int v, Rng&) {
    for (int n = 2; n * n <= v; ++n) {
        if (n * n == v) return N(n) + kSquared;
    }
    return std::nullopt;
}

// Gathers each square from 4 to 100 that lies within 12 of v, then picks one. For 40 the choices
// are "6² + 4" and "7² - 9". An exact square adds nothing for its own root, as the difference must
// be at least 1.
std::optional<std::string> SquarePlusMinus(int v, Rng& rng) {
    std::vector<std::string> options;
    for (int n = 2; n <= 10; ++n) {
        const int d = v - n * n;
        if (d >= 1 && d <= 12 && d != v) options.push_back(N(n) + kSquared + " + " + N(d));
        if (-d >= 1 && -d <= 12 && -d != v) options.push_back(N(n) + kSquared + " - " + N(-d));
    }
    if (options.empty()) return std::nullopt;
    return options[static_cast<std::size_t>(rng.Below(options.size()))];
}

// Lists the products within 9 of v and picks one: 50 can become "6 × 8 + 2" or "7 × 8 - 6".
// Starting b at a lists each pair of factors in one order only.
std::optional<std::string> ProductPlusMinus(int v, Rng& rng) {
    std::vector<std::string> options;
    for (int a = 2; a <= 9; ++a) {
        for (int b = a; b <= 12; ++b) {
            const int d = v - a * b;
            if (a == v || b == v) continue;
            if (d >= 1 && d <= 9 && d != v)
                options.push_back(N(a) + " " + kTimes + " " + N(b) + " + " + N(d));
            if (-d >= 1 && -d <= 9 && -d != v)
                options.push_back(N(a) + " " + kTimes + " " + N(b) + " - " + N(-d));
        }
    }
    if (options.empty()) return std::nullopt;
    return options[static_cast<std::size_t>(rng.Below(options.size()))];
}

// Splits v into inner × c, then writes inner as a sum or a difference: 35 with c = 5 has inner 7,
// giving "(3 + 4) × 5" or "(9 - 2) × 5". A prime v has no options, since its only divisor above 1
// is v itself.
std::optional<std::string> BracketProduct(int v, Rng& rng) {
    std::vector<std::string> options;
    for (int c = 2; c <= 9; ++c) {
        if (v % c != 0 || c == v) continue;
        const int inner = v / c;
        if (inner < 3 || inner == v) continue;
        for (int a = 1; a < inner; ++a) {
            const int b = inner - a;
            if (a != v && b != v)
                options.push_back("(" + N(a) + " + " + N(b) + ") " + kTimes + " " + N(c));
        }
        for (int b = 1; b <= 6; ++b) {
            const int a = inner + b;
            if (a != v && b != v)
                options.push_back("(" + N(a) + " - " + N(b) + ") " + kTimes + " " + N(c));
        }
    }
    if (options.empty()) return std::nullopt;
    return options[static_cast<std::size_t>(rng.Below(options.size()))];
}

// The order in these lists does not matter, because ExpressionFor shuffles them. Tiers above 2
// fall into the default case.
std::vector<Form> FormsFor(const MathsStyle& style) {
    if (!style.hard) {
        switch (style.tier) {
            case 0:
                return {Plus};
            case 1:
                return {Plus, Minus};
            default:
                return {Plus, Minus, ThreeSum, PlusMinus};
        }
    }
    switch (style.tier) {
        case 0:
            return {Product, Quotient};
        case 1:
            return {Product, Quotient, Square, SquarePlusMinus};
        default:
            return {ProductPlusMinus, BracketProduct, SquarePlusMinus, Quotient};
    }
}

// --- Evaluation ---------------------------------------------------------------------------

class Parser {
  public:
    // Only a view is held, so the text must outlive the parser.
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<int> Parse() {
        auto v = Sum();
        SkipSpaces();
        // The whole text must be used up; anything left after a valid expression makes it
        // malformed.
        if (!v || pos_ != text_.size()) return std::nullopt;
        return v;
    }
    const std::vector<int>& Operands() const { return operands_; }

  private:
    void SkipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }
    // Moves on by the token's length in bytes, as the times, divide and squared signs take two
    // bytes each in UTF-8. On a mismatch only spaces have been skipped, so the caller can go on to
    // try another operator.
    bool Take(std::string_view token) {
        SkipSpaces();
        if (text_.substr(pos_, token.size()) == token) {
            pos_ += token.size();
            return true;
        }
        return false;
    }
    // Works from left to right, so "10 - 4 - 3" is 3. Terms are read whole first, which makes
    // products and quotients bind tighter. An operator with no valid term after it fails the whole
    // expression.
    std::optional<int> Sum() {
        auto v = Term();
        while (v) {
            if (Take("+")) {
                auto r = Term();
                if (!r) return std::nullopt;
                *v += *r;
            } else if (Take("-")) {
                auto r = Term();
                if (!r) return std::nullopt;
                *v -= *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<int> Term() {
        auto v = Power();
        while (v) {
            if (Take(kTimes)) {
                auto r = Power();
                if (!r) return std::nullopt;
                *v *= *r;
            } else if (Take(kDivide)) {
                auto r = Power();
                // Each division must be exact at the point where it is reached: "7 ÷ 2 × 2" fails
                // although its final result would be whole.
                if (!r || *r == 0 || *v % *r != 0) return std::nullopt;
                *v /= *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<int> Power() {
        auto v = Atom();
        // Takes one squared sign, after a number or a bracket: "(1 + 2)²" is 9. A second sign
        // stays unread and makes Parse fail.
        if (v && Take(kSquared)) *v *= *v;
        return v;
    }
    std::optional<int> Atom() {
        SkipSpaces();
        if (Take("(")) {
            auto v = Sum();
            if (!v || !Take(")")) return std::nullopt;
            return v;
        }
        const std::size_t start = pos_;
        int value = 0;
        // Reads at most four digits, so one number stays within 9999. In "12345" the 5 is left
        // over and Parse rejects the text.
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' &&
               pos_ - start < 4) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        // Numbers inside brackets are recorded too, since Atom also reads those.
        operands_.push_back(value);
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<int> operands_;
};

// A bare number always fails here, because its only operand is its value. Operands are compared
// with the final value, not with results along the way.
std::optional<int> EvaluateChecked(std::string_view expression) {
    Parser p(expression);
    auto v = p.Parse();
    if (!v) return std::nullopt;
    for (int operand : p.Operands()) {
        if (operand == *v) return std::nullopt;  // the expression would show its answer
    }
    return v;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// Accepts one to three digits, so 999 is the largest count. The output is left alone on failure.
bool ParseCount(std::string_view text, int* out) {
    if (text.empty() || text.size() > 3) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

}  // namespace

// Forms depend on random draws, so each gets four tries before the next one. The check also
// catches an operand equal to the value, such as "3² - 6" for 3. An expression that fails to parse
// compares as unequal and is dropped.
std::optional<std::string> ExpressionFor(int value, const MathsStyle& style, Rng& rng) {
    std::vector<Form> forms = FormsFor(style);
    rng.Shuffle(forms);
    for (const Form& form : forms) {
        for (int tries = 0; tries < 4; ++tries) {
            auto e = form(value, rng);
            if (e && EvaluateChecked(*e) == value) return e;
        }
    }
    // Every value has a sum or a difference; the simplest forms are the fallback.
    for (const Form& form : {Form(Minus), Form(Plus), Form(Quotient)}) {
        for (int tries = 0; tries < 8; ++tries) {
            auto e = form(value, rng);
            if (e && EvaluateChecked(*e) == value) return e;
        }
    }
    return std::nullopt;
}

// The step may be negative: 9, 6, 3 gives -3, while 2, 4, 7 gives 0.
int ConstantStep(const std::vector<int>& answer) {
    if (answer.size() < 3) return 0;
    const int step = answer[1] - answer[0];
    if (step == 0) return 0;
    for (std::size_t i = 2; i < answer.size(); ++i) {
        if (answer[i] - answer[i - 1] != step) return 0;
    }
    return step;
}

// Steady runs usually get the stepping form: 12, 15, 18 can read "From 7 + 5, count on in 3s".
// Otherwise the expressions are listed; none contains a comma, so EvaluateClue can split on
// commas. An empty string means that some value found no expression, and callers must test for it.
std::string SequenceClue(const std::vector<int>& answer, const MathsStyle& style, Rng& rng) {
    const int step = ConstantStep(answer);
    if (step != 0 && rng.Percent(80)) {
        auto start = ExpressionFor(answer[0], style, rng);
        if (start) {
            const int size = std::abs(step);
            if (!style.hard) {
                return "From " + *start + ", count " + (step > 0 ? "on" : "back") + " in " +
                       N(size) + "s";
            }
            return "From " + *start + ", " + (step > 0 ? "add " : "take away ") + N(size) +
                   " each time";
        }
    }
    std::string clue;
    for (int v : answer) {
        auto e = ExpressionFor(v, style, rng);
        if (!e) return {};
        if (!clue.empty()) clue += ", ";
        clue += *e;
    }
    return clue;
}

// Unlike EvaluateChecked, this lets an operand equal the result, so "7" evaluates to 7.
std::optional<int> EvaluateExpression(std::string_view expression) {
    Parser p(expression);
    return p.Parse();
}

std::optional<std::vector<int>> EvaluateClue(std::string_view clue, int length) {
    if (clue.substr(0, 5) == "From ") {
        const std::size_t comma = clue.find(", ");
        if (comma == std::string_view::npos) return std::nullopt;
        auto start = EvaluateChecked(clue.substr(5, comma - 5));
        if (!start) return std::nullopt;
        std::string_view rest = clue.substr(comma + 2);
        int step = 0;
        int sign = 1;
        // Matches fixed words at both ends and reads the count between them: "count on in 12s"
        // leaves "12". The length test keeps prefix and suffix from overlapping, and step changes
        // only when the whole pattern matches.
        auto strip = [&](std::string_view prefix, std::string_view suffix) {
            if (rest.size() < prefix.size() + suffix.size()) return false;
            if (rest.substr(0, prefix.size()) != prefix) return false;
            if (rest.substr(rest.size() - suffix.size()) != suffix) return false;
            return ParseCount(
                rest.substr(prefix.size(), rest.size() - prefix.size() - suffix.size()), &step);
        };
        if (strip("count on in ", "s") || strip("add ", " each time")) {
            sign = 1;
        } else if (strip("count back in ", "s") || strip("take away ", " each time")) {
            sign = -1;
        } else {
            return std::nullopt;
        }
        if (step == 0) return std::nullopt;
        std::vector<int> out;
        // A start of 12, "count back in 3s" and length 4 give 12, 9, 6, 3.
        for (int i = 0; i < length; ++i)
            out.push_back(*start + sign * step * i);
        return out;
    }
    std::vector<int> out;
    std::size_t begin = 0;
    // The <= lets a trailing comma, or an empty clue, produce one empty piece, which fails to
    // evaluate. The number of values found is not compared with length here.
    while (begin <= clue.size()) {
        std::size_t end = clue.find(',', begin);
        if (end == std::string_view::npos) end = clue.size();
        auto v = EvaluateChecked(Trim(clue.substr(begin, end - begin)));
        if (!v) return std::nullopt;
        out.push_back(*v);
        begin = end + 1;
    }
    return out;
}

}  // namespace quorvelle::puzzlegen
