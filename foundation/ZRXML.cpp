/*
 * Parses XML text into a tree of owned nodes and writes such a tree back as UTF-8. Loads from a
 * file, stream or bytes end in LoadFromXML on a string, which clears the document and lets a
 * recursive reader move one shared position forward through the text, adding nodes straight into
 * the document's own root. Saving walks the tree recursively into one string, from which the byte,
 * stream, file and string results are derived. The root is an unnamed holder that owns the
 * document element; the base pointer is only a view into it, so the two are set and cleared
 * together.
 */
#include "foundation/ZRXML.h"

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringView>

namespace zr {

namespace {

const QString ParseErrorDot = QStringLiteral("Parse error.");
const QString ParseError = QStringLiteral("Parse error");

// Counts every code unit up to the space as blank, so NUL and other control characters are
// included as well as tab and line breaks; a no-break space (160) is not.
bool EsteBlank(QChar c) {
    return c.unicode() <= 32;
}

// Finds the next occurrence of one character. Searches of one parse move forward, so the
// last answer is reused while it still lies ahead: repeated searches that find nothing (or
// something far away) cost nothing instead of scanning the rest of the input each time.
class Cautator {
public:
    Cautator(const QString& s, QChar c) : m_s(s), m_c(c) {}
    // Position of the first c at or after from; the input's length when there is none.
    qsizetype Urmator(qsizetype from) {
        // The last answer holds for a start between the previous start and its hit. After a search
        // from 10 that found 50, a call with 30 returns 50 at once, while 5 or 51 searches again.
        if (from >= m_de && from <= m_gasit)
            return m_gasit;
        const qsizetype p = m_s.indexOf(m_c, from);
        m_de = from;
        m_gasit = p < 0 ? m_s.size() : p;
        return m_gasit;
    }

private:
    const QString& m_s;
    QChar m_c;
    qsizetype m_de = 1; // the cache is empty: m_de > m_gasit
    qsizetype m_gasit = 0;
};

[[noreturn]] void EroareConversie(QStringView ref) {
    // A reference runs to the next semicolon however far away that is, so the quoted part is cut
    // at 40 characters to keep the message short.
    const QString shown = ref.size() > 40 ? ref.left(40).toString() + QStringLiteral("...") : ref.toString();
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(shown));
}

constexpr char32_t PesteUnicode = 0x110000;

// Hexadecimal digits of a character reference (no sign, at least one digit). Values beyond
// Unicode saturate instead of overflowing.
char32_t CitesteHex(QStringView digits, QStringView ref) {
    if (digits.isEmpty())
        EroareConversie(ref);
    char32_t v = 0;
    for (QChar c : digits) {
        const int d = asciiHexDigit(c.unicode());
        if (d < 0)
            EroareConversie(ref);
        // Once v reaches 0x110000 it stops growing, but the loop goes on so that a bad digit
        // further along still raises. The largest step, 0x10FFFF * 16 + 15, gives 0x10FFFFF and
        // fits in 32 bits.
        if (v < PesteUnicode)
            v = v * 16 + static_cast<char32_t>(d);
    }
    return v < PesteUnicode ? v : PesteUnicode;
}

char32_t CitesteZecimal(QStringView digits, QStringView ref) {
    if (digits.isEmpty())
        EroareConversie(ref);
    for (QChar c : digits)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            EroareConversie(ref);
    qsizetype i = 0;
    // The last digit is kept, so "000" becomes "0" and not an empty run. Without this step
    // "0000000065" would count as ten digits and be taken as beyond Unicode instead of 65.
    while (i < digits.size() - 1 && digits[i] == u'0')
        ++i;
    const QStringView semnificative = digits.mid(i);
    // The limit 0x110000 is 1114112, seven digits long, so a longer number is out of range without
    // converting it, and what remains cannot overflow 32 bits.
    if (semnificative.size() > 7)
        return PesteUnicode;
    const auto v = readInt32(semnificative);
    if (!v)
        EroareConversie(ref);
    return *v < static_cast<int>(PesteUnicode) ? static_cast<char32_t>(*v) : PesteUnicode;
}

// Appends the character of a numeric reference. Code points above U+FFFF become a surrogate
// pair; lone surrogates and values beyond Unicode become U+FFFD.
void AdaugaCodPunct(QString& out, char32_t cp) {
    if (cp >= PesteUnicode || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += QChar(0xFFFD);
    } else if (cp > 0xFFFF) {
        // For U+1F600, v is 0xF600: its upper bits give 0xD800 + 0x3D = 0xD83D and its low ten
        // bits give 0xDC00 + 0x200 = 0xDE00.
        const char32_t v = cp - 0x10000;
        out += QChar(static_cast<char16_t>(0xD800 + (v >> 10)));
        out += QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
        out += QChar(static_cast<char16_t>(cp));
    }
}

void AdaugaReferinta(QString& out, QStringView ref) {
    // Must be tested before the plain "#", or the x would reach the decimal reader and raise. An
    // uppercase X does take that path and raises EConvertError.
    if (ref.startsWith(u"#x")) {
        AdaugaCodPunct(out, CitesteHex(ref.mid(2), ref));
    } else if (ref.startsWith(u'#')) {
        AdaugaCodPunct(out, CitesteZecimal(ref.mid(1), ref));
    } else if (ref == u"quot") {
        out += u'"';
    } else if (ref == u"apos") {
        out += u'\'';
    } else if (ref == u"lt") {
        out += u'<';
    } else if (ref == u"gt") {
        out += u'>';
    } else if (ref == u"amp") {
        out += u'&';
    } else {
        out += u'?';
    }
}

// Citeste finds the first tag, then Element calls itself for the children until it meets a closing
// tag. Nodes go through references into the caller's root and base pointer, which is why the part
// built before an exception stays with the caller.
class CititorXML {
public:
    CititorXML(const QString& text, std::unique_ptr<TZRXMLNode>& root, TZRXMLNode*& baseNode)
        : s(text), n(text.size()), root(root), baseNode(baseNode), mic(s, u'<'), mare(s, u'>'), egal(s, u'='),
          ghilimele(s, u'"'), punctVirgula(s, u';') {}

    bool Citeste() {
        qsizetype p = mic.Urmator(0);
        // Skips declarations, comments and processing instructions ahead of the document element,
        // ending each at the first ">" found. Inside the document element there is no such
        // skipping: "!" or "?" after "<" is read there as the start of an ordinary name.
        while (p + 1 < n && (s[p + 1] == u'!' || s[p + 1] == u'?')) {
            const qsizetype q = mare.Urmator(p + 1);
            if (q >= n)
                return false;
            p = mic.Urmator(q + 1);
        }
        if (p >= n)
            return false;
        pos = p;
        QString inchidere;
        return Element(nullptr, 1, inchidere);
    }

private:
    // Text from..to with character references decoded. A reference ends at the next ";" of
    // the whole input, which may lie beyond the run; the run then ends with the reference.
    QString Decodeaza(qsizetype from, qsizetype to) {
        const QStringView run = QStringView(s).mid(from, to - from);
        if (!run.contains(u'&'))
            return run.toString();
        QString out;
        out.reserve(run.size());
        qsizetype i = from;
        while (i < to) {
            const QChar c = s[i];
            if (c != u'&') {
                out += c;
                ++i;
                continue;
            }
            const qsizetype sf = punctVirgula.Urmator(i + 1);
            // With no semicolon left in the input, the "&" becomes "?" and the characters after it
            // are kept as plain text.
            if (sf >= n) {
                out += u'?';
                ++i;
                continue;
            }
            AdaugaReferinta(out, QStringView(s).mid(i + 1, sf - i - 1));
            // This can jump past the end of the run, but pos belongs to the caller and does not
            // follow. Characters swallowed by a distant semicolon are therefore read again as
            // markup, and the next attribute or tag is still found.
            i = sf + 1;
        }
        return out;
    }

    void Blankuri() {
        while (pos < n && EsteBlank(s[pos]))
            ++pos;
    }

    // One element below parent (none at the top). False with the name of a closing tag, or
    // with an empty name when nothing more can be read.
    bool Element(TZRXMLNode* parinte, int adancime, QString& inchidere) {
        inchidere.clear();
        const qsizetype urmMic = mic.Urmator(pos);
        if (urmMic < n) {
            QString run = Decodeaza(pos, urmMic);
            pos = urmMic;
            // The first run that is not blank wins and is stored untrimmed; in an element holding
            // x, a child and then y, the y is dropped. Blank runs are passed over so that
            // indentation before the first child does not take the place of real text.
            if (parinte && parinte->Text().isEmpty() && !trimmedBlanks(run).isEmpty())
                parinte->SetText(run);
        }
        if (pos >= n - 1)
            return false;
        ++pos; // over "<" (or whatever stands where the text run found none)

        if (s[pos] == u'/') {
            ++pos;
            const qsizetype q = mare.Urmator(pos);
            if (q >= n)
                throw EZRXMLError(ParseErrorDot);
            inchidere = trimmedBlanks(QStringView(s).mid(pos, q - pos)).toString();
            pos = q + 1;
            return false;
        }

        Blankuri();
        qsizetype sf = pos;
        while (sf < n && s[sf] != u' ' && s[sf] != u'/' && s[sf] != u'>')
            ++sf;
        if (sf >= n)
            return false;
        const QString nume = trimmedBlanks(QStringView(s).mid(pos, sf - pos)).toString();
        if (nume.isEmpty())
            return false;
        // Tested only once a name has been read, so an element at depth 256 can still be closed:
        // its search for children runs at depth 257 but returns at the closing tag before reaching
        // this line.
        if (adancime > ZRXMLAdancimeMaxima)
            throw EZRXMLError(ParseError);
        pos = sf;

        TZRXMLNode* nod = nullptr;
        if (parinte) {
            nod = parinte->AddChild(nume);
        } else {
            // The document element is published in baseNode before its content is read, so an
            // error further on leaves a tree that can still be inspected and saved.
            root = std::make_unique<TZRXMLNode>(QString());
            nod = root->AddChild(nume);
            baseNode = nod;
        }

        Blankuri();
        if (pos >= n)
            throw EZRXMLError(ParseErrorDot);
        if (s[pos] == u'/') {
            ++pos;
            if (pos >= n || s[pos] != u'>')
                throw EZRXMLError(ParseErrorDot);
            ++pos;
            return true;
        }
        if (s[pos] == u'>') {
            ++pos;
        } else if (Atribute(nod)) {
            // The tag closed itself, so there is no content and no closing tag to look for.
            return true;
        }

        QString inchidereCopil;
        // Each pass reads one child. The loop ends with the name of a closing tag, or with an
        // empty name when nothing more can be read; since nume is never empty, an unclosed element
        // fails the comparison below and raises.
        while (Element(nod, adancime + 1, inchidereCopil)) {
        }
        if (inchidereCopil != nume)
            throw EZRXMLError(QStringLiteral("End of the node ") + nume + QStringLiteral(" not found"));
        return true;
    }

    // The attribute list of a start tag; true when the tag ended with "/>".
    bool Atribute(TZRXMLNode* nod) {
        bool areAtribute = false;
        for (;;) {
            const qsizetype e = egal.Urmator(pos);
            if (e >= n) {
                // Running out of "=" is an error only before the first attribute. Later on, the
                // rest of the tag is left unread and the caller takes it as content.
                if (!areAtribute)
                    throw EZRXMLError(ParseError);
                break;
            }
            const QString numeAtr = trimmedBlanks(QStringView(s).mid(pos, e - pos)).toString();
            pos = e + 1;
            if (pos >= n || s[pos] != u'"')
                throw EZRXMLError(ParseError);
            ++pos;
            const qsizetype q = ghilimele.Urmator(pos);
            if (q >= n)
                throw EZRXMLError(ParseError);
            // A repeated name ends the load with EListError from AddAttribute, not with
            // EZRXMLError.
            nod->AddAttribute(numeAtr, Decodeaza(pos, q));
            areAtribute = true;
            pos = q + 1;
            if (pos < n && s[pos] == u' ')
                ++pos;
            if (pos < n && (s[pos] == u'/' || s[pos] == u'>'))
                break;
        }
        if (pos >= n)
            throw EZRXMLError(ParseError);
        if (s[pos] == u'/') {
            if (pos + 1 >= n || s[pos + 1] != u'>')
                throw EZRXMLError(ParseError);
            pos += 2;
            return true;
        }
        if (s[pos] == u'>')
            ++pos;
        return false;
    }

    // Must stay declared before the finders, which are built from s: members are initialised in
    // declaration order, whatever the constructor's list says. The text is held by reference and
    // has to outlive the reader.
    const QString& s;
    const qsizetype n;
    qsizetype pos = 0;
    std::unique_ptr<TZRXMLNode>& root;
    TZRXMLNode*& baseNode;
    Cautator mic, mare, egal, ghilimele, punctVirgula;
};

// ---- Writer

void Escape(QString& out, const QString& v) {
    for (QChar c : v) {
        const char16_t u = c.unicode();
        // XML cannot express NUL even as a reference, so it is dropped. Other control characters
        // become uppercase hexadecimal references, a line feed being #xA, which the reader decodes
        // to the same character.
        if (u == 0)
            continue;
        if (u < 32) {
            out += QStringLiteral("&#x") + QString::number(u, 16).toUpper() + u';';
            continue;
        }
        switch (u) {
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'\'':
            out += QStringLiteral("&apos;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
}

void LinieNoua(QString& out, bool prietenos, int adancime) {
    if (!prietenos)
        return;
    // Comes before each element, so in friendly form the document element also starts on its own
    // line after the declaration. Depth 3 is indented by six spaces.
    out += QStringLiteral("\r\n");
    out += QString(2 * adancime, u' ');
}

void ScrieElement(QString& out, const TZRXMLNode& nod, bool prietenos, int adancime) {
    LinieNoua(out, prietenos, adancime);
    out += u'<';
    // Names are written as they are and only values and text pass through Escape, so callers must
    // supply names that are valid in XML.
    out += nod.Name();
    if (const TZRXMLAttributes* attrs = nod.Attrs()) {
        for (const auto& [nume, valoare] : *attrs) {
            out += u' ';
            out += nume;
            out += QStringLiteral("=\"");
            Escape(out, valoare);
            out += u'"';
        }
    }
    // Children take precedence: a node with both children and text is written without its text. A
    // node with text alone keeps its closing tag on the same line, because an added line break
    // would be read back as part of the text.
    if (nod.HasChildNodes()) {
        out += u'>';
        for (int i = 0; i < nod.NodesCount(); ++i)
            ScrieElement(out, *nod.GetNode(i), prietenos, adancime + 1);
        LinieNoua(out, prietenos, adancime);
        out += QStringLiteral("</") + nod.Name() + u'>';
    } else if (!nod.Text().isEmpty()) {
        out += u'>';
        Escape(out, nod.Text());
        out += QStringLiteral("</") + nod.Name() + u'>';
    } else {
        out += QStringLiteral("/>");
    }
}

} // namespace

// ---- TZRXMLNode

TZRXMLNode::TZRXMLNode(const QString& AName) : FName(AName) {}

TZRXMLNode::~TZRXMLNode() = default;

// A missing attribute and one with an empty value both give an empty string; HasAttribute tells
// them apart.
QString TZRXMLNode::GetAttribute(const QString& AttrName) const {
    if (!FAttrs)
        return QString();
    const auto it = FAttrs->find(AttrName);
    return it == FAttrs->end() ? QString() : it->second;
}

void TZRXMLNode::SetAttribute(const QString& AttrName, const QString& Value) {
    if (!FAttrs)
        FAttrs = std::make_unique<TZRXMLAttributes>();
    (*FAttrs)[AttrName] = Value;
}

bool TZRXMLNode::HasAttribute(const QString& AName) const {
    return FAttrs && FAttrs->count(AName) > 0;
}

void TZRXMLNode::AddAttribute(const QString& AttrName, const QString& Value) {
    if (!FAttrs)
        FAttrs = std::make_unique<TZRXMLAttributes>();
    // When the name is taken, emplace leaves the stored value alone, so the first value survives
    // the exception. SetAttribute is the call that overwrites.
    if (!FAttrs->emplace(AttrName, Value).second)
        throw EListError(QStringLiteral("Duplicates not allowed"));
}

// The returned pointer stays valid while more children are added, because a growing vector moves
// the owning pointers and not the nodes. It dangles once the child or its parent is destroyed.
TZRXMLNode* TZRXMLNode::AddChild(const QString& AName) {
    FNodes.push_back(std::make_unique<TZRXMLNode>(AName));
    return FNodes.back().get();
}

TZRXMLNode* TZRXMLNode::FindNode(const QString& AName) const {
    for (const auto& c : FNodes)
        if (c->Name() == AName)
            return c.get();
    return nullptr;
}

TZRXMLNode* TZRXMLNode::GetNode(int AIndex) const {
    if (AIndex < 0 || AIndex >= NodesCount())
        throw EArgumentOutOfRange(QStringLiteral("Argument out of range"));
    return FNodes[static_cast<std::size_t>(AIndex)].get();
}

void TZRXMLNode::DeleteNode(int AIndex) {
    if (AIndex < 0 || AIndex >= NodesCount())
        throw EArgumentOutOfRange(QStringLiteral("Argument out of range"));
    // Later children move down by one index, so a loop that deletes several should run from the
    // last to the first.
    FNodes.erase(FNodes.begin() + AIndex);
}

// ---- TZRXMLDocument

TZRXMLDocument::TZRXMLDocument() = default;

TZRXMLDocument::~TZRXMLDocument() = default;

// Node pointers handed out earlier dangle after this call.
void TZRXMLDocument::Clear() {
    FBaseNode = nullptr;
    FRoot.reset();
}

void TZRXMLDocument::SetActive(bool AValue) {
    if (!AValue)
        Clear();
}

TZRXMLNode* TZRXMLDocument::AddChild(const QString& TagName) {
    Clear();
    FRoot = std::make_unique<TZRXMLNode>(QString());
    FBaseNode = FRoot->AddChild(TagName);
    return FBaseNode;
}

bool TZRXMLDocument::IsEmptyDoc() const {
    if (!FBaseNode)
        return true;
    // Text is not looked at: a document element that holds only text is reported as empty.
    const bool areAtribute = FBaseNode->Attrs() && !FBaseNode->Attrs()->empty();
    return !areAtribute && !FBaseNode->HasChildNodes();
}

TZRXMLNode* TZRXMLDocument::FindNode(const QString& AName) const {
    return FBaseNode && FBaseNode->Name() == AName ? FBaseNode : nullptr;
}

bool TZRXMLDocument::LoadFromXML(const QString& XML) {
    Clear();
    CititorXML cititor(XML, FRoot, FBaseNode);
    return cititor.Citeste();
}

bool TZRXMLDocument::LoadFromXML(const QByteArray& XML) {
    // The bytes are taken as UTF-8 whatever encoding the XML declaration names, since the reader
    // skips that declaration without interpreting it.
    return LoadFromXML(QString::fromUtf8(XML));
}

bool TZRXMLDocument::LoadFromStream(QIODevice& Stream) {
    // A random-access device is read from its start wherever it stood; a sequential one cannot
    // seek and is read from where it is.
    if (!Stream.isSequential() && !Stream.seek(0))
        throw EReadError(QStringLiteral("Stream read error"));
    return LoadFromXML(Stream.readAll());
}

bool TZRXMLDocument::LoadFromFile(const QString& AFileName) {
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, f.errorString()));
    return LoadFromStream(f);
}

void TZRXMLDocument::Refresh() {
    throw EZRXMLError(QStringLiteral("Not implemented"));
}

QByteArray TZRXMLDocument::SaveToBytes(bool AUserFriedly) const {
    if (!FRoot)
        return QByteArray();
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    for (int i = 0; i < FRoot->NodesCount(); ++i)
        ScrieElement(out, *FRoot->GetNode(i), AUserFriedly, 0);
    return out.toUtf8();
}

void TZRXMLDocument::SaveToStream(QIODevice& Stream, bool AUserFriedly) {
    if (!FRoot)
        return;
    const QByteArray bytes = SaveToBytes(AUserFriedly);
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TZRXMLDocument::SaveToFile(const QString& AFileName, bool AUserFriedly) {
    // Without a root the bytes are empty and the file is replaced by an empty one, whereas
    // SaveToStream leaves its device untouched.
    const QByteArray bytes = SaveToBytes(AUserFriedly);
    QSaveFile f(AFileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, f.errorString()));
    // The target is replaced only by commit. After a short write the condition stops before it,
    // and QSaveFile discards the temporary file, so the old content remains.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, f.errorString()));
}

QString TZRXMLDocument::SaveToString(bool AUserFriedly) const {
    return QString::fromUtf8(SaveToBytes(AUserFriedly));
}

} // namespace zr
