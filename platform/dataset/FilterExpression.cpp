/*
 * Turns a filter text into a tree of nodes, ties the tree to a table's columns and tests rows
 * against it. parse() runs FilterParser, which keeps all nodes in one vector and links them by
 * index. bind() then finds each field's column and reads the literals as the class of the value
 * they meet; matches() relies on that step having succeeded for the same table. FilterEvaluator
 * works out one row with three-valued logic, where a comparison with null is Unknown rather than
 * false. Errors from parsing and binding carry a 1-based position in the text.
 */
#include "platform/dataset/FilterExpression.h"
#include "platform/Wildcard.h"

#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "platform/dataset/DataStore.h"

#include <optional>

namespace zr {

namespace {

// The kinds from Or to Truth yield conditions and those from Field to Upper yield values;
// Node::isBool marks the difference for the parser.
enum class NodeType : std::uint8_t {
    Or,
    And,
    Not,
    Compare,
    Like,
    IsNull,
    In,
    Truth,
    Field,
    Literal,
    Lower,
    Upper
};
enum class CmpOp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };
// What a value node yields once bound.
enum class ValClass : std::uint8_t { Unknown, Text, Number, Date, Bool };
enum class LitKind : std::uint8_t { Text, Number, Bool };

// Bounds the recursion of the parser, and with it that of binding and evaluation, which walk the
// same tree. The outermost parseOr() costs one level and each pair of parentheses two, one in
// parseValue() and one in parseOr(). So 63 nested pairs reach level 127 and pass, while a 64th
// would need 129 and fails.
constexpr int kMaxDepth = 128;
// 1,048,576 UTF-16 units, which also keeps every position within an int.
constexpr qsizetype kMaxLength = 1 << 20;

enum class Tri : std::uint8_t { False, True, Unknown };

// Unknown stays Unknown. For a row whose Qty is null, both Qty = 5 and NOT Qty = 5 are therefore
// Unknown, and neither filter shows the row.
Tri triNot(Tri t) {
    return t == Tri::Unknown ? Tri::Unknown : (t == Tri::True ? Tri::False : Tri::True);
}

// A value met while evaluating one row.
struct Val {
    ValClass cls = ValClass::Unknown; // Unknown means null
    // When set, i holds the exact number and f its nearest double, so an integer can also be
    // compared with a fraction.
    bool isInt = false;
    qint64 i = 0; // integers, Booleans, date codes
    double f = 0.0;
    QString s;
};

} // namespace

// One node of the tree; which members count depends on type. Kids are indexes into the
// expression's node vector and are added before their parent. For Compare and Like they are the
// left and right side, for In the tested value followed by the items.
struct FilterExpression::Node {
    NodeType type = NodeType::Literal;
    int pos = 0; // 1-based place in the text
    std::vector<int> kids;
    CmpOp op = CmpOp::Eq;
    // Set by NOT LIKE, NOT IN and IS NOT NULL. A NOT in front of a condition gets a node of its
    // own instead.
    bool negate = false;
    // Field.
    QString name;
    // Stays -1 until bind() finds the column.
    int col = -1;
    // Needed beside the class because a literal that meets a Time field is read as a time and not
    // as a date.
    FieldType fieldType = FieldType::Unknown;
    // Literal: as written, and as read for the side it is compared with.
    LitKind litKind = LitKind::Text;
    // The text without its quotes, or the number as typed with a minus sign in front if it had
    // one.
    QString litText;
    Val parsed; // the literal as read, before binding
    // For a literal, the value as its partner's class. For a field or function only cls counts: it
    // says how the row's value is to be read.
    Val bound;
    bool isBool = false; // yields a truth value (logic and predicates)
};

using Node = FilterExpression::Node;

// ---- lexer and parser -----------------------------------------------------------------------

namespace {

// Bracketed is kept apart from Ident so that a name in brackets is not taken for a keyword.
enum class Tok : std::uint8_t { End, Ident, Bracketed, Text, Number, LParen, RParen, Comma, Op, Minus, Plus };

struct Token {
    Tok kind = Tok::End;
    int pos = 0;
    QString text;
};

} // namespace

// A recursive descent parser that looks one token ahead, in m_tok. The calls run from parseOr()
// through parseAnd(), parseNot() and parsePredicate() to parseValue(), so OR binds loosest: NOT a
// = 1 AND b = 2 is read as (NOT (a = 1)) AND (b = 2). Each parse method starts with m_tok on its
// first token and leaves it on the first token it did not use.
class FilterParser {
public:
    FilterParser(const QString& text, FilterExpression& out) : m_text(text), m_out(out) {}

    void run() {
        // Comes before any reading, since advance() narrows positions to int.
        if (m_text.size() > kMaxLength)
            fail(1, QStringLiteral("the expression is too long"));
        advance();
        if (m_tok.kind == Tok::End)
            fail(m_tok.pos, QStringLiteral("the expression is empty"));
        m_out.m_root = asBool(parseOr(0));
        // A complete condition may still be followed by leftovers. In a = b = c the predicate ends
        // after the first comparison, and the second = is reported here.
        if (m_tok.kind != Tok::End)
            fail(m_tok.pos, QStringLiteral("unexpected %1").arg(describe(m_tok)));
    }

private:
    [[noreturn]] void fail(int pos, const QString& what) const {
        throw EDataSetError(QStringLiteral("Filter expression error at position %1: %2").arg(pos).arg(what));
    }

    // Long tokens are cut to 40 characters to keep messages short; the end has no text of its own
    // and is put in words.
    static QString describe(const Token& t) {
        switch (t.kind) {
        case Tok::End:
            return QStringLiteral("end of expression");
        case Tok::Text:
            return QStringLiteral("text '%1'").arg(t.text.left(40));
        default:
            return QStringLiteral("'%1'").arg(t.text.left(40));
        }
    }

    static bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    // Reads the next token into m_tok and leaves m_at just behind it. At the end of the text the
    // fresh token keeps its kind End, so further calls are harmless and give End again.
    void advance() {
        const qsizetype n = m_text.size();
        while (m_at < n && m_text.at(m_at).isSpace())
            ++m_at;
        m_tok = Token();
        m_tok.pos = static_cast<int>(m_at) + 1;
        if (m_at >= n)
            return;
        const QChar c = m_text.at(m_at);
        const qsizetype start = m_at;
        if (c == u'\'') {
            QString value;
            ++m_at;
            for (;;) {
                if (m_at >= n)
                    fail(m_tok.pos, QStringLiteral("the text is not closed by a quote"));
                const QChar d = m_text.at(m_at++);
                if (d == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'it''s' yields it's.
                    // The second quote is consumed here so that it does not close the text.
                    if (m_at < n && m_text.at(m_at) == u'\'') {
                        value.append(u'\'');
                        ++m_at;
                        continue;
                    }
                    break;
                }
                value.append(d);
            }
            m_tok.kind = Tok::Text;
            m_tok.text = value;
            return;
        }
        if (c == u'[') {
            // The name runs to the first ']', so it may hold spaces or a keyword but no closing
            // bracket.
            const qsizetype close = m_text.indexOf(u']', m_at + 1);
            if (close < 0)
                fail(m_tok.pos, QStringLiteral("the field name is not closed by ']'"));
            m_tok.kind = Tok::Bracketed;
            m_tok.text = m_text.mid(m_at + 1, close - m_at - 1).trimmed();
            if (m_tok.text.isEmpty())
                fail(m_tok.pos, QStringLiteral("empty field name"));
            m_at = close + 1;
            return;
        }
        // A number may start with a point if a digit follows, as in .5.
        if (isDigit(c) || (c == u'.' && m_at + 1 < n && isDigit(m_text.at(m_at + 1)))) {
            const QChar regional = RegionalSettings::current().decimalSeparator;
            bool seenPoint = false;
            while (m_at < n) {
                const QChar d = m_text.at(m_at);
                if (isDigit(d)) {
                    // A decimal mark counts only once and only before a digit. With a decimal
                    // comma, 1,5 is one number in a comparison, but inside an IN list the scan
                    // stops at the comma and yields 1 and then 5. A point works in both places.
                    ++m_at;
                } else if (!seenPoint && (d == u'.' || (d == regional && m_inList == 0)) && m_at + 1 < n &&
                           isDigit(m_text.at(m_at + 1))) {
                    seenPoint = true;
                    ++m_at;
                } else if ((d == u'e' || d == u'E') && m_at + 1 < n &&
                           (isDigit(m_text.at(m_at + 1)) ||
                            ((m_text.at(m_at + 1) == u'+' || m_text.at(m_at + 1) == u'-') && m_at + 2 < n &&
                             isDigit(m_text.at(m_at + 2))))) {
                    // Skips the e and the sign or first digit after it; the condition above has
                    // made sure that a digit follows, and the loop takes the remaining digits.
                    m_at += 2;
                    while (m_at < n && isDigit(m_text.at(m_at)))
                        ++m_at;
                    break;
                } else {
                    break;
                }
            }
            // Refuses 12abc at position 3 instead of reading a number and then a name. An exponent
            // without digits, such as 1e, ends up here as well.
            if (m_at < n && isIdentStart(m_text.at(m_at)))
                fail(static_cast<int>(m_at) + 1,
                     QStringLiteral("unexpected '%1' after a number").arg(m_text.at(m_at)));
            m_tok.kind = Tok::Number;
            m_tok.text = m_text.mid(start, m_at - start);
            return;
        }
        if (isIdentStart(c)) {
            while (m_at < n && isIdentPart(m_text.at(m_at)))
                ++m_at;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_text.mid(start, m_at - start);
            return;
        }
        // From here on a token is one character, or two for the operators that take a second one;
        // the text is cut out at the end from start to m_at.
        ++m_at;
        switch (c.unicode()) {
        case u'(':
            m_tok.kind = Tok::LParen;
            break;
        case u')':
            m_tok.kind = Tok::RParen;
            break;
        case u',':
            m_tok.kind = Tok::Comma;
            break;
        case u'-':
            m_tok.kind = Tok::Minus;
            break;
        case u'+':
            m_tok.kind = Tok::Plus;
            break;
        case u'=':
            m_tok.kind = Tok::Op;
            break;
        case u'<':
            m_tok.kind = Tok::Op;
            if (m_at < n && (m_text.at(m_at) == u'>' || m_text.at(m_at) == u'='))
                ++m_at;
            break;
        case u'>':
            m_tok.kind = Tok::Op;
            if (m_at < n && m_text.at(m_at) == u'=')
                ++m_at;
            break;
        case u'!':
            if (m_at < n && m_text.at(m_at) == u'=') {
                ++m_at;
                m_tok.kind = Tok::Op;
                break;
            }
            fail(m_tok.pos, QStringLiteral("unexpected '!'"));
        default:
            fail(m_tok.pos, QStringLiteral("unexpected character '%1'").arg(c));
        }
        m_tok.text = m_text.mid(start, m_at - start);
    }

    // Keywords match in any letter case, and only as bare names.
    bool isKeyword(const char* word) const {
        return m_tok.kind == Tok::Ident && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void expectKeyword(const char* word) {
        if (!isKeyword(word))
            fail(m_tok.pos,
                 QStringLiteral("expected %1 instead of %2").arg(QLatin1String(word), describe(m_tok)));
        advance();
    }

    void expect(Tok kind, const char* what) {
        if (m_tok.kind != kind)
            fail(m_tok.pos,
                 QStringLiteral("expected %1 instead of %2").arg(QLatin1String(what), describe(m_tok)));
        advance();
    }

    // Adding may move the whole vector, so the parser passes indexes around and holds no reference
    // to a node across a call that can add one.
    int add(Node n) {
        m_out.m_nodes.push_back(std::move(n));
        return static_cast<int>(m_out.m_nodes.size()) - 1;
    }
    Node& node(int i) { return m_out.m_nodes[static_cast<size_t>(i)]; }

    // Wraps a field or literal that stands alone as a condition, as in Active AND Qty > 1. It
    // keeps the value's position for error messages.
    int truth(int value) {
        Node n;
        n.type = NodeType::Truth;
        n.pos = node(value).pos;
        n.kids = {value};
        n.isBool = true;
        return add(std::move(n));
    }

    // Makes sure node i is a condition. A field or literal is wrapped by truth(), and bindNode()
    // later checks that it is Boolean, because the columns are not known yet. A function such as
    // LOWER(x) is refused at once, since it yields text.
    int asBool(int i) {
        if (node(i).isBool)
            return i;
        const NodeType t = node(i).type;
        if (t != NodeType::Field && t != NodeType::Literal)
            fail(node(i).pos, QStringLiteral("a condition was expected"));
        return truth(i);
    }

    // The counterpart of asBool(): refuses a condition where a value is needed, as in (a = 1) = 2.
    // The optional pos lets the message point at the operator instead of the operand.
    void checkValue(int i, int pos = 0) {
        if (node(i).isBool)
            fail(pos > 0 ? pos : node(i).pos, QStringLiteral("a value was expected, not a condition"));
    }

    // Each call is paired with a --m_depth on the normal way out. After an error the count no
    // longer matters, because the exception ends the parse.
    void enter(int pos) {
        if (++m_depth > kMaxDepth)
            fail(pos, QStringLiteral("the expression is nested too deeply"));
    }

    int parseOr(int) {
        enter(m_tok.pos);
        int left = parseAnd();
        if (isKeyword("OR")) {
            // A chain becomes one flat node: a OR b OR c has three kids. A long chain therefore
            // costs no nesting depth. The node stays local until all its kids have been parsed and
            // added.
            Node n;
            n.type = NodeType::Or;
            n.pos = node(left).pos;
            n.isBool = true;
            n.kids.push_back(asBool(left));
            while (isKeyword("OR")) {
                advance();
                n.kids.push_back(asBool(parseAnd()));
            }
            left = add(std::move(n));
        }
        --m_depth;
        return left;
    }

    // Works like parseOr() one level tighter, but without a level of its own, as it is entered
    // only from there.
    int parseAnd() {
        int left = parseNot();
        if (isKeyword("AND")) {
            Node n;
            n.type = NodeType::And;
            n.pos = node(left).pos;
            n.isBool = true;
            n.kids.push_back(asBool(left));
            while (isKeyword("AND")) {
                advance();
                n.kids.push_back(asBool(parseNot()));
            }
            left = add(std::move(n));
        }
        return left;
    }

    int parseNot() {
        if (isKeyword("NOT")) {
            const int pos = m_tok.pos;
            advance();
            // NOT calls itself for NOT NOT a, so every NOT counts as a level.
            enter(pos);
            Node n;
            n.type = NodeType::Not;
            n.pos = pos;
            n.isBool = true;
            n.kids = {asBool(parseNot())};
            --m_depth;
            return add(std::move(n));
        }
        return parsePredicate();
    }

    // Reads a value and at most one test on it. Without a test the value is returned as it is,
    // which lets (Qty) > 1 work: the parentheses hand back a plain field, and the caller goes on
    // to the operator.
    int parsePredicate() {
        const int left = parseValue();
        if (m_tok.kind == Tok::Op) {
            checkValue(left, m_tok.pos);
            Node n;
            n.type = NodeType::Compare;
            n.pos = m_tok.pos;
            n.isBool = true;
            // This refers to the text inside m_tok, so the operator must be decided before
            // advance() replaces the token.
            const QString& op = m_tok.text;
            if (op == u"=")
                n.op = CmpOp::Eq;
            else if (op == u"<>" || op == u"!=")
                n.op = CmpOp::Ne;
            else if (op == u"<")
                n.op = CmpOp::Lt;
            else if (op == u"<=")
                n.op = CmpOp::Le;
            else if (op == u">")
                n.op = CmpOp::Gt;
            else
                n.op = CmpOp::Ge;
            advance();
            const int right = parseValue();
            checkValue(right);
            n.kids = {left, right};
            return add(std::move(n));
        }
        bool negate = false;
        int notPos = 0;
        // Here NOT follows a value, so only LIKE or IN may come next; a NOT before a condition has
        // already been taken by parseNot().
        if (isKeyword("NOT")) {
            notPos = m_tok.pos;
            negate = true;
            advance();
            if (!isKeyword("LIKE") && !isKeyword("IN"))
                fail(m_tok.pos,
                     QStringLiteral("expected LIKE or IN after NOT instead of %1").arg(describe(m_tok)));
        }
        if (isKeyword("LIKE")) {
            checkValue(left, negate ? notPos : m_tok.pos);
            Node n;
            n.type = NodeType::Like;
            n.pos = negate ? notPos : m_tok.pos;
            n.isBool = true;
            n.negate = negate;
            advance();
            const int pattern = parseValue();
            checkValue(pattern);
            n.kids = {left, pattern};
            return add(std::move(n));
        }
        if (isKeyword("IN")) {
            checkValue(left, negate ? notPos : m_tok.pos);
            Node n;
            n.type = NodeType::In;
            n.pos = negate ? notPos : m_tok.pos;
            n.isBool = true;
            n.negate = negate;
            advance();
            if (m_tok.kind != Tok::LParen)
                fail(m_tok.pos, QStringLiteral("expected '(' instead of %1").arg(describe(m_tok)));
            // Commas inside the list separate items, so a decimal comma is not read there.
            ++m_inList;
            // Reads the first item, so the list count must already be raised or 1,5 could come
            // back as one number.
            advance();
            n.kids.push_back(left);
            for (;;) {
                const int item = parseValue();
                checkValue(item);
                // Only literals are allowed, so an item cannot be null and the evaluator need not
                // test for it.
                if (node(item).type != NodeType::Literal)
                    fail(node(item).pos, QStringLiteral("IN takes only texts and numbers"));
                n.kids.push_back(item);
                if (m_tok.kind == Tok::Comma) {
                    advance();
                    continue;
                }
                break;
            }
            // Lowered before expect(), which reads the token behind the closing parenthesis and
            // thus outside the list.
            --m_inList;
            expect(Tok::RParen, "',' or ')'");
            return add(std::move(n));
        }
        if (isKeyword("IS")) {
            checkValue(left, m_tok.pos);
            Node n;
            n.type = NodeType::IsNull;
            n.pos = m_tok.pos;
            n.isBool = true;
            advance();
            if (isKeyword("NOT")) {
                n.negate = true;
                advance();
            }
            expectKeyword("NULL");
            n.kids = {left};
            return add(std::move(n));
        }
        return left;
    }

    int parseValue() {
        // A copy, because advance() overwrites m_tok while the position and text are still needed.
        const Token t = m_tok;
        switch (t.kind) {
        case Tok::LParen: {
            advance();
            enter(t.pos);
            // Starts again at the loosest level, so the parentheses may hold a whole condition or
            // just a value; the caller checks which one it needs.
            const int inner = parseOr(0);
            --m_depth;
            expect(Tok::RParen, "')'");
            return inner;
        }
        case Tok::Text: {
            advance();
            Node n;
            n.type = NodeType::Literal;
            n.pos = t.pos;
            n.litKind = LitKind::Text;
            n.litText = t.text;
            return add(std::move(n));
        }
        case Tok::Number:
        case Tok::Minus:
        case Tok::Plus: {
            QString sign;
            if (t.kind != Tok::Number) {
                // A plus sign is dropped, so +5 has the text 5, while a minus stays part of the
                // literal's text. Spaces between sign and number vanish too.
                sign = t.kind == Tok::Minus ? QStringLiteral("-") : QString();
                advance();
                if (m_tok.kind != Tok::Number)
                    fail(t.pos, QStringLiteral("a number must follow '%1'").arg(t.text));
            }
            Node n;
            n.type = NodeType::Literal;
            n.pos = t.pos;
            n.litKind = LitKind::Number;
            n.litText = sign + m_tok.text;
            readNumber(n);
            advance();
            return add(std::move(n));
        }
        case Tok::Bracketed: {
            advance();
            Node n;
            n.type = NodeType::Field;
            n.pos = t.pos;
            n.name = t.text;
            return add(std::move(n));
        }
        case Tok::Ident:
            break;
        default:
            fail(t.pos, QStringLiteral("expected a value instead of %1").arg(describe(t)));
        }
        // These words cannot stand as values, so Qty = NULL is an error and IS NULL must be used.
        // A field with such a name has to be written in brackets.
        static const char* const reserved[] = {"AND", "OR", "NOT", "LIKE", "IS", "IN", "NULL"};
        for (const char* word : reserved)
            if (isKeyword(word))
                fail(t.pos, QStringLiteral("expected a value instead of %1").arg(describe(t)));
        if (isKeyword("TRUE") || isKeyword("FALSE")) {
            advance();
            Node n;
            n.type = NodeType::Literal;
            n.pos = t.pos;
            n.litKind = LitKind::Bool;
            n.litText = t.text;
            n.parsed.cls = ValClass::Bool;
            n.parsed.i = t.text.compare(u"TRUE", Qt::CaseInsensitive) == 0 ? 1 : 0;
            n.bound = n.parsed;
            return add(std::move(n));
        }
        // The next token decides what the name is: before '(' it must be a known function,
        // otherwise it is a field. A field called Lower therefore needs no brackets.
        advance();
        if (m_tok.kind == Tok::LParen) {
            Node n;
            n.pos = t.pos;
            if (t.text.compare(u"LOWER", Qt::CaseInsensitive) == 0)
                n.type = NodeType::Lower;
            else if (t.text.compare(u"UPPER", Qt::CaseInsensitive) == 0)
                n.type = NodeType::Upper;
            else
                fail(t.pos, QStringLiteral("unknown function '%1'").arg(t.text));
            advance();
            enter(t.pos);
            const int arg = parseValue();
            --m_depth;
            checkValue(arg);
            expect(Tok::RParen, "')'");
            n.kids = {arg};
            return add(std::move(n));
        }
        Node n;
        n.type = NodeType::Field;
        n.pos = t.pos;
        n.name = t.text;
        return add(std::move(n));
    }

    // Brings the decimal mark to a point, then tries an integer before a floating value so that
    // large integers keep all their digits. The value goes into parsed, which binding does not
    // change, and litText keeps the number as typed.
    void readNumber(Node& n) {
        QString text = n.litText;
        const QChar regional = RegionalSettings::current().decimalSeparator;
        if (regional != u'.')
            text.replace(regional, u'.');
        if (auto v = readInt64(text)) {
            n.parsed.cls = ValClass::Number;
            n.parsed.isInt = true;
            n.parsed.i = *v;
            n.parsed.f = static_cast<double>(*v);
            n.bound = n.parsed;
            return;
        }
        if (auto v = readFloat(text, u'.')) {
            n.parsed.cls = ValClass::Number;
            n.parsed.f = *v;
            n.bound = n.parsed;
            return;
        }
        fail(n.pos, QStringLiteral("'%1' is not a number").arg(n.litText));
    }

    // Refers to the string held by the expression, so that must outlive the parser.
    const QString& m_text;
    FilterExpression& m_out;
    Token m_tok;
    // Index of the first character behind m_tok.
    qsizetype m_at = 0;
    int m_depth = 0;
    // Above zero while the items of an IN list are read; advance() then leaves the regional
    // decimal mark out of numbers.
    int m_inList = 0;
};

// ---- binding and evaluation -----------------------------------------------------------------

class FilterEvaluator {
public:
    FilterEvaluator(const FilterExpression& e, const DataStore& s, int row, FilterOptions o)
        : m_e(e), m_s(s), m_row(row), m_ci((o & foCaseInsensitive) != 0) {}

    // Evaluates a condition node. The first True settles an OR and the first False an AND; an
    // Unknown met on the way is remembered but can still be overruled by a later kid. So Unknown
    // OR True is True, while Unknown AND True is Unknown.
    Tri test(int i) const {
        const Node& n = m_e.m_nodes[static_cast<size_t>(i)];
        switch (n.type) {
        case NodeType::Or: {
            Tri acc = Tri::False;
            for (int k : n.kids) {
                const Tri t = test(k);
                if (t == Tri::True)
                    return Tri::True;
                if (t == Tri::Unknown)
                    acc = Tri::Unknown;
            }
            return acc;
        }
        case NodeType::And: {
            Tri acc = Tri::True;
            for (int k : n.kids) {
                const Tri t = test(k);
                if (t == Tri::False)
                    return Tri::False;
                if (t == Tri::Unknown)
                    acc = Tri::Unknown;
            }
            return acc;
        }
        case NodeType::Not:
            return triNot(test(n.kids[0]));
        case NodeType::Truth: {
            const Val v = value(n.kids[0]);
            if (v.cls == ValClass::Unknown)
                return Tri::Unknown;
            // Binding lets only Boolean values stand here, and they keep their value in i.
            return v.i != 0 ? Tri::True : Tri::False;
        }
        case NodeType::IsNull: {
            const bool isNull = value(n.kids[0]).cls == ValClass::Unknown;
            // The answer is never Unknown. For a null value with IS NOT NULL both sides are true,
            // so the result is False.
            return (isNull != n.negate) ? Tri::True : Tri::False;
        }
        case NodeType::Compare: {
            const Val a = value(n.kids[0]);
            const Val b = value(n.kids[1]);
            // Must come before compare(), which looks at the values alone and would treat a null
            // as zero or empty text.
            if (a.cls == ValClass::Unknown || b.cls == ValClass::Unknown)
                return Tri::Unknown;
            const int c = compare(a, b);
            bool r = false;
            switch (n.op) {
            case CmpOp::Eq:
                r = c == 0;
                break;
            case CmpOp::Ne:
                r = c != 0;
                break;
            case CmpOp::Lt:
                r = c < 0;
                break;
            case CmpOp::Le:
                r = c <= 0;
                break;
            case CmpOp::Gt:
                r = c > 0;
                break;
            case CmpOp::Ge:
                r = c >= 0;
                break;
            }
            return r ? Tri::True : Tri::False;
        }
        case NodeType::Like: {
            const Val a = value(n.kids[0]);
            const Val p = value(n.kids[1]);
            if (a.cls == ValClass::Unknown || p.cls == ValClass::Unknown)
                return Tri::Unknown;
            // Both sides were bound as text, so only s is used. With a null on either side the row
            // was already answered Unknown, for NOT LIKE as well.
            const bool r = like(a.s, p.s);
            return (r != n.negate) ? Tri::True : Tri::False;
        }
        case NodeType::In: {
            const Val a = value(n.kids[0]);
            if (a.cls == ValClass::Unknown)
                return Tri::Unknown;
            // Kid 0 is the tested value, so the items start at 1. The first equal item ends the
            // search.
            for (size_t k = 1; k < n.kids.size(); ++k)
                if (compare(a, value(n.kids[k])) == 0)
                    return n.negate ? Tri::False : Tri::True;
            return n.negate ? Tri::True : Tri::False;
        }
        default:
            return Tri::Unknown;
        }
    }

    // Computes a value node for the current row; the class Unknown in the result means null.
    Val value(int i) const {
        const Node& n = m_e.m_nodes[static_cast<size_t>(i)];
        switch (n.type) {
        case NodeType::Literal:
            return n.bound;
        case NodeType::Field:
            return fieldValue(n);
        case NodeType::Lower:
        case NodeType::Upper: {
            Val v = value(n.kids[0]);
            // A null has no text to convert and stays null through any nesting of functions.
            if (v.cls == ValClass::Unknown)
                return v;
            v.s = n.type == NodeType::Lower ? v.s.toLower() : v.s.toUpper();
            return v;
        }
        default:
            return Val();
        }
    }

private:
    // Reads the column's value in the class chosen by binding, which need not be the column's own:
    // a number field under LIKE comes out as text.
    Val fieldValue(const Node& n) const {
        const Column& c = m_s.columns[static_cast<size_t>(n.col)];
        const auto r = static_cast<size_t>(m_row);
        Val v;
        // Has to come first: a column that has held only nulls has no value vector to index.
        if (c.nulls[r])
            return v;
        switch (n.bound.cls) {
        case ValClass::Text:
            v.cls = ValClass::Text;
            if (c.kind == StorageKind::Text)
                v.s = c.texts[r];
            else
                v.s = cellToText(c.def.DataType, c.get(m_row));
            return v;
        case ValClass::Number:
            v.cls = ValClass::Number;
            if (c.kind == StorageKind::Float) {
                v.f = c.floats[r];
            } else {
                v.isInt = true;
                v.i = c.ints[r];
                v.f = static_cast<double>(v.i);
            }
            return v;
        case ValClass::Bool:
            v.cls = ValClass::Bool;
            v.i = c.ints[r];
            return v;
        case ValClass::Date:
            v.cls = ValClass::Date;
            // A Date column stores day numbers. Multiplying brings them to the millisecond scale
            // of stored date-times and of the bound literals, so a date compares as midnight of
            // its day.
            v.i = c.def.DataType == FieldType::Date ? c.ints[r] * kMsecsPerDay : c.ints[r];
            return v;
        default:
            return v;
        }
    }

    // Expects two non-null values that binding has brought to one class, and returns a negative,
    // zero or positive number.
    int compare(const Val& a, const Val& b) const {
        if (a.cls == ValClass::Text || b.cls == ValClass::Text)
            return compareText(a.s, b.s, m_ci);
        // Doubles are used only if at least one side is no integer. Two integers are compared
        // through i, because 9007199254740992 and 9007199254740993 become the same double.
        if (a.cls == ValClass::Number && !(a.isInt && b.isInt))
            return a.f < b.f ? -1 : (a.f > b.f ? 1 : 0);
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    }

    bool eq(QChar a, QChar b) const {
        if (!m_ci)
            return a == b;
        return foldTextUnit(a.unicode()) == foldTextUnit(b.unicode());
    }

    // The pattern goes first and the text second. Comparing through eq() makes the letter case
    // follow the filter options.
    bool like(QStringView s, QStringView p) const {
        return wildcardMatch(p, s, u'%', u'_', [this](QChar a, QChar b) { return eq(a, b); });
    }

    const FilterExpression& m_e;
    const DataStore& m_s;
    int m_row;
    bool m_ci;
};

// Defined here because destroying the node vector needs the complete Node type.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text) {
    std::unique_ptr<FilterExpression> e(new FilterExpression());
    e->m_text = text;
    // The parser gets the expression's own copy of the text, not the caller's. If run() throws,
    // the half-built expression is freed by its unique_ptr.
    FilterParser parser(e->m_text, *e);
    parser.run();
    return e;
}

namespace {

// Uses the same wording as the parser, so a user sees one form of message for both stages.
[[noreturn]] void bindFail(int pos, const QString& what) {
    throw EDataSetError(QStringLiteral("Filter expression error at position %1: %2").arg(pos).arg(what));
}

// Whatever is no Boolean, date or number is compared as text.
ValClass classOfField(FieldType t) {
    if (t == FieldType::Boolean)
        return ValClass::Bool;
    if (isDateType(t))
        return ValClass::Date;
    if (isIntegerType(t) || isFloatType(t))
        return ValClass::Number;
    return ValClass::Text;
}

QString className(ValClass c) {
    switch (c) {
    case ValClass::Text:
        return QStringLiteral("a text");
    case ValClass::Number:
        return QStringLiteral("a number");
    case ValClass::Date:
        return QStringLiteral("a date");
    case ValClass::Bool:
        return QStringLiteral("a Boolean");
    default:
        return QStringLiteral("a value");
    }
}

} // namespace

// Sets each value node's class; literals stay open (Unknown) until they meet another side.
static void bindValue(std::vector<Node>& nodes, int i, const DataStore& store) {
    Node& n = nodes[static_cast<size_t>(i)];
    switch (n.type) {
    case NodeType::Field: {
        n.col = store.columnIndex(n.name);
        // Column names are checked only now, so a text with an unknown field parses and fails when
        // it is bound.
        if (n.col < 0)
            bindFail(n.pos, QStringLiteral("field '%1' not found").arg(n.name));
        n.fieldType = store.columns[static_cast<size_t>(n.col)].def.DataType;
        n.bound = Val();
        n.bound.cls = classOfField(n.fieldType);
        break;
    }
    case NodeType::Lower:
    case NodeType::Upper: {
        const int k = n.kids[0];
        bindValue(nodes, k, store);
        Node& arg = nodes[static_cast<size_t>(k)];
        // A function reads any field as its text.
        if (arg.type == NodeType::Field)
            arg.bound.cls = ValClass::Text;
        else if (arg.type == NodeType::Literal) {
            // Takes the literal as typed, so LOWER(12) works on the text 12; parsed keeps the
            // number for a later binding.
            arg.bound.cls = ValClass::Text;
            arg.bound.s = arg.litText;
        }
        nodes[static_cast<size_t>(i)].bound.cls = ValClass::Text;
        break;
    }
    case NodeType::Literal:
        // Binding again (a new table, a new filter switch) starts from the literal as read.
        n.bound = n.parsed;
        // A text literal has nothing in parsed, so its text is filled in here while its class
        // stays open.
        if (n.litKind == LitKind::Text)
            n.bound.s = n.litText;
        break;
    default:
        break;
    }
}

// Reads literal `lit` as the class `target`.
static void coerceLiteral(Node& lit, ValClass target, FieldType fieldType) {
    Val v;
    v.cls = target;
    switch (target) {
    case ValClass::Text:
        // A number literal that meets a text field is compared as typed: Code = 007 looks for 007
        // and not for 7.
        v.s = lit.litText;
        break;
    case ValClass::Number:
        if (lit.litKind == LitKind::Number) {
            v = lit.parsed;
        } else if (lit.litKind == LitKind::Text) {
            QString t = lit.litText.trimmed();
            // A quoted number is tried as an integer, then with the regional decimal mark, then
            // with a point. The first reading that succeeds wins.
            if (auto i = readInt64(t)) {
                v.isInt = true;
                v.i = *i;
                v.f = static_cast<double>(*i);
            } else if (auto f = readFloat(t, RegionalSettings::current().decimalSeparator)) {
                v.f = *f;
            } else if (auto g = readFloat(t, u'.')) {
                v.f = *g;
            } else {
                bindFail(lit.pos, QStringLiteral("'%1' is not a number").arg(lit.litText));
            }
        } else {
            bindFail(lit.pos, QStringLiteral("a number was expected"));
        }
        break;
    case ValClass::Date: {
        if (lit.litKind != LitKind::Text)
            bindFail(lit.pos, QStringLiteral("a date is written as a quoted text"));
        // A Time field holds milliseconds since midnight, so '01:30' becomes 5400000. Any other
        // date field is matched with an encoded date-time.
        if (fieldType == FieldType::Time) {
            const auto tm = parseTimeText(lit.litText);
            if (!tm)
                bindFail(lit.pos, QStringLiteral("'%1' is not a valid time").arg(lit.litText));
            v.i = tm->msecsSinceStartOfDay();
        } else {
            const auto dt = parseDateTimeText(lit.litText);
            if (!dt)
                bindFail(lit.pos, QStringLiteral("'%1' is not a valid date").arg(lit.litText));
            v.i = encodeDateTime(*dt);
        }
        break;
    }
    case ValClass::Bool:
        if (lit.litKind == LitKind::Bool) {
            v = lit.parsed;
        } else if (lit.litKind == LitKind::Number) {
            // Zero is false and any other number true, so a literal 2 is bound as 1.
            v.i = lit.parsed.f != 0.0 ? 1 : 0;
        } else {
            const QString t = lit.litText.trimmed();
            if (t.compare(u"true", Qt::CaseInsensitive) == 0)
                v.i = 1;
            else if (t.compare(u"false", Qt::CaseInsensitive) == 0)
                v.i = 0;
            else
                bindFail(lit.pos, QStringLiteral("'%1' is not a Boolean").arg(lit.litText));
        }
        break;
    default:
        break;
    }
    lit.bound = v;
}

// Makes both sides of a comparison the same class, reading literals as their partner's class.
static void unify(std::vector<Node>& nodes, int a, int b, int opPos) {
    Node& x = nodes[static_cast<size_t>(a)];
    Node& y = nodes[static_cast<size_t>(b)];
    const bool xLit = x.type == NodeType::Literal;
    const bool yLit = y.type == NodeType::Literal;
    if (xLit && yLit) {
        // Two literals: numbers compare as numbers, anything else as text.
        if (x.litKind == LitKind::Number && y.litKind == LitKind::Number)
            return;
        if (x.litKind == LitKind::Bool && y.litKind == LitKind::Bool)
            return;
        // A mixed pair such as '10' < 9 is therefore compared as the texts 10 and 9, and is true
        // because the character 1 sorts before 9.
        coerceLiteral(x, ValClass::Text, FieldType::Unknown);
        coerceLiteral(y, ValClass::Text, FieldType::Unknown);
        return;
    }
    // The literal takes over the class of the field or function it meets, and the field type tells
    // a time from a date.
    if (xLit) {
        coerceLiteral(x, y.bound.cls, y.fieldType);
        return;
    }
    if (yLit) {
        coerceLiteral(y, x.bound.cls, x.fieldType);
        return;
    }
    // Neither side is a literal that could be read differently, so a number field against a text
    // field is an error at the operator's position.
    if (x.bound.cls != y.bound.cls)
        bindFail(
            opPos,
            QStringLiteral("cannot compare %1 with %2").arg(className(x.bound.cls), className(y.bound.cls)));
}

static void bindNode(std::vector<Node>& nodes, int i, const DataStore& store) {
    const NodeType type = nodes[static_cast<size_t>(i)].type;
    const std::vector<int> kids = nodes[static_cast<size_t>(i)].kids;
    const int pos = nodes[static_cast<size_t>(i)].pos;
    switch (type) {
    case NodeType::Or:
    case NodeType::And:
    case NodeType::Not:
        // All kids are bound, even those that evaluation may skip, so a wrong field name shows up
        // at once and not on some later row.
        for (int k : kids)
            bindNode(nodes, k, store);
        break;
    case NodeType::Truth: {
        bindValue(nodes, kids[0], store);
        Node& v = nodes[static_cast<size_t>(kids[0])];
        if (v.type == NodeType::Literal) {
            // Only TRUE and FALSE may stand alone; a filter that is just 1 or 'x' is refused.
            if (v.litKind != LitKind::Bool)
                bindFail(v.pos, QStringLiteral("a condition was expected"));
        } else if (v.bound.cls != ValClass::Bool) {
            bindFail(
                v.pos,
                QStringLiteral("field '%1' is no Boolean field and cannot stand as a condition").arg(v.name));
        }
        break;
    }
    case NodeType::IsNull:
        bindValue(nodes, kids[0], store);
        // Gives the literal a class, because an open one would count as null in the evaluator.
        if (nodes[static_cast<size_t>(kids[0])].type == NodeType::Literal)
            coerceLiteral(nodes[static_cast<size_t>(kids[0])], ValClass::Text, FieldType::Unknown);
        break;
    case NodeType::Compare:
        bindValue(nodes, kids[0], store);
        bindValue(nodes, kids[1], store);
        unify(nodes, kids[0], kids[1], pos);
        break;
    case NodeType::Like:
        for (int k : kids) {
            bindValue(nodes, k, store);
            Node& v = nodes[static_cast<size_t>(k)];
            if (v.type == NodeType::Literal)
                coerceLiteral(v, ValClass::Text, FieldType::Unknown);
            else
                v.bound.cls = ValClass::Text; // LIKE reads any field as its text
        }
        break;
    case NodeType::In:
        bindValue(nodes, kids[0], store);
        for (size_t k = 1; k < kids.size(); ++k) {
            bindValue(nodes, kids[k], store);
            // Errors are reported at the item that does not fit, not at the IN.
            unify(nodes, kids[0], kids[k], nodes[static_cast<size_t>(kids[k])].pos);
        }
        break;
    default:
        bindValue(nodes, i, store);
        break;
    }
}

// Must run before matches() and again whenever the columns change, since nodes keep column
// indexes. The expression can be bound repeatedly because literals start over from their parsed
// form. The mark is cleared first, so if binding throws, the expression does not pass for bound.
void FilterExpression::bind(const DataStore& store) {
    m_boundTo = nullptr;
    bindNode(m_nodes, m_root, store);
    m_boundTo = &store;
}

bool FilterExpression::matches(const DataStore& store, int row, FilterOptions options) const {
    // Only True shows a row; Unknown hides it just as False does.
    return FilterEvaluator(*this, store, row, options).test(m_root) == Tri::True;
}

// Returns one flag per column, set for those the filter reads. Before bind() no field has a
// column, so no flag is set; a negative count gives an empty result.
std::vector<std::uint8_t> FilterExpression::usedColumns(int columnCount) const {
    std::vector<std::uint8_t> used(static_cast<size_t>(std::max(columnCount, 0)), 0);
    for (const Node& n : m_nodes)
        if (n.type == NodeType::Field && n.col >= 0 && n.col < columnCount)
            used[static_cast<size_t>(n.col)] = 1;
    return used;
}

} // namespace zr
