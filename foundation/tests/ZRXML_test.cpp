/*
 * Checks an XML document tree in both directions: building nodes and writing them in compact or
 * friendly form, and reading text back into such a tree. The writer tests compare exact bytes, and
 * the reader table checks a loaded tree by writing it out again in compact form. The document owns
 * its nodes, and the tests hold plain pointers to them. A new load, SetActive(false) or a second
 * AddChild on the document drops the old tree, so pointers into it must not be used afterwards.
 */
#include "foundation/ZRXML.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zr {
namespace {

// Holds no line break: the friendly form puts CRLF after it and the compact form puts nothing, so
// each test adds what it expects.
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

// The literals contain letters such as ă and 😀 as UTF-8, which a Latin-1 conversion would split
// into several wrong characters.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// ---- Writer

TEST(ZRXMLWriter, CompactAndFriendlyBytes) {
    auto doc = TZRXMLDocument::Create();
    TZRXMLNode* a = doc->AddChild(S("a"));
    a->SetAttribute(S("x"), S("1"));
    a->AddChild(S("b"));
    EXPECT_EQ(doc->SaveToBytes(false),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><a x=\"1\"><b/></a>"));
    // The friendly form indents by two blanks per level and ends lines with CRLF, but writes no
    // line break after the last tag.
    EXPECT_EQ(doc->SaveToBytes(true),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a x=\"1\">\r\n  <b/>\r\n</a>"));

    TZRXMLNode* c = a->AddChild(S("c"));
    c->SetText(S("t&"));
    TZRXMLNode* d = c->AddChild(S("d")); // c now has a child: its text is not written
    // k is set before a, yet a is written first: attributes come out ordered by name, not in the
    // order they were set.
    d->SetAttribute(S("k"), S("\"<>'"));
    d->SetAttribute(S("a"), S("ă€😀"));
    a->AddChild(S("e"))->SetText(S("x<y"));
    EXPECT_EQ(
        doc->SaveToBytes(false),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><a x=\"1\"><b/><c><d a=\"\xC4\x83\xE2\x82\xAC\xF0\x9F"
            "\x98\x80\" k=\"&quot;&lt;&gt;&apos;\"/></c><e>x&lt;y</e></a>"));
    EXPECT_EQ(
        doc->SaveToBytes(true),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a x=\"1\">\r\n  <b/>\r\n  <c>\r\n    <d "
                   "a=\"\xC4\x83\xE2\x82\xAC\xF0\x9F\x98\x80\" k=\"&quot;&lt;&gt;&apos;\"/>\r\n  </c>\r\n  "
                   "<e>x&lt;y</e>\r\n</a>"));
}

TEST(ZRXMLWriter, EscapesControlCharactersAndDropsNul) {
    struct Case {
        QString value;
        const char* written;
    };
    // Control characters are written as hexadecimal references with capital digits, so character
    // 31 becomes &#x1F;. A value is taken as plain text even if it looks escaped already, which is
    // why "&amp;" is written as "&amp;amp;".
    const Case cases[] = {
        {S("a\tb"), "a&#x9;b"},
        {S("l1\r\nl2"), "l1&#xD;&#xA;l2"},
        {QString(QChar(1)) + QChar(31), "&#x1;&#x1F;"},
        {S("x") + QChar(0) + S("y"), "xy"},
        {S("&amp;"), "&amp;amp;"},
        {S(" "), " "},
    };
    for (const auto& c : cases) {
        auto doc = TZRXMLDocument::Create();
        doc->AddChild(S("r"))->SetText(c.value);
        // While r has this child its own text is not written, so the first check sees only the
        // attribute.
        doc->DocumentElement()->AddChild(S("n"))->SetAttribute(S("v"), c.value);
        const QByteArray expected = Header.toUtf8() + "<r><n v=\"" + c.written + "\"/></r>";
        EXPECT_EQ(doc->SaveToBytes(false), expected) << c.written;
        // With the child gone, the text of r is written again, so it was kept in the node all
        // along. The friendly form adds no line breaks around it, since they would become part of
        // the text.
        doc->DocumentElement()->DeleteNode(0);
        EXPECT_EQ(doc->SaveToBytes(true), Header.toUtf8() + "\r\n<r>" + c.written + "</r>") << c.written;
    }
}

TEST(ZRXMLWriter, EmptyDocumentWritesNothing) {
    auto doc = TZRXMLDocument::Create();
    // Without a document element not even the header is written.
    EXPECT_TRUE(doc->SaveToString(true).isEmpty());
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    doc->SaveToStream(buf, false);
    EXPECT_TRUE(buf.data().isEmpty());
    doc->AddChild(S("r"));
    EXPECT_EQ(doc->SaveToString(false), Header + S("<r/>")); // empty text: an empty element
}

TEST(ZRXMLWriter, StreamWritesAtItsPosition) {
    auto doc = TZRXMLDocument::Create();
    doc->AddChild(S("r"));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    buf.write("prefix");
    doc->SaveToStream(buf, false);
    // Writing starts where the stream stands, and what was there before stays.
    EXPECT_EQ(buf.data(), QByteArray("prefix") + Header.toUtf8() + "<r/>");
}

TEST(ZRXMLWriter, SaveToFileReplacesTheFileWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(S("layout.xml"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // If the file were overwritten in place without being shortened, part of these bytes would
        // remain after the new content.
        f.write(QByteArray(1000, 'z')); // longer than the new content
    }
    auto doc = TZRXMLDocument::Create();
    doc->AddChild(S("r"))->SetAttribute(S("a"), S("1"));
    doc->SaveToFile(path, true);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Header.toUtf8() + "\r\n<r a=\"1\"/>");
    f.close();
    // Only the target may be left in the folder, so any helper file used while saving has to be
    // gone by now.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{S("layout.xml")}); // no temporary left

    auto back = TZRXMLDocument::Create();
    EXPECT_TRUE(back->LoadFromFile(path));
    EXPECT_EQ(back->DocumentElement()->GetAttribute(S("a")), S("1"));
    // A file that cannot be opened for loading and one that cannot be saved raise different types,
    // so callers need to handle each where it occurs.
    EXPECT_THROW(back->LoadFromFile(dir.filePath(S("missing.xml"))), EFOpenError);
    EXPECT_THROW(doc->SaveToFile(dir.filePath(S("no/such/folder/x.xml")), false), EInOutError);
}

// ---- Reader

struct ReadCase {
    const char* name;
    QByteArray input;
    // true means that a tree was loaded, false that nothing was found to load and no error was
    // raised, as with empty input.
    std::optional<bool> result; // nullopt: the load raises
    const char* compact;        // what the loaded document writes (without the header)
    const char* error;          // message of the raised error
};

// gtest finds this function by argument lookup, so it must stay in the namespace of ReadCase.
// Failures then show the name of the case instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ZRXMLReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ZRXMLReader, Table) {
    const ReadCase& c = GetParam();
    auto doc = TZRXMLDocument::Create();
    if (c.result) {
        EXPECT_EQ(doc->LoadFromXML(c.input), *c.result);
        EXPECT_EQ(doc->Active(), *c.result);
        const QString written = doc->SaveToString(false);
        // Without a tree Root is null and nothing is written, so the header is expected only when
        // there is one.
        const QString expected = doc->Root() ? Header + S(c.compact) : S(c.compact);
        EXPECT_EQ(written.toStdString(), expected.toStdString());
    } else {
        try {
            doc->LoadFromXML(c.input);
            // Reached only if the load did not raise. Without it, wrongly accepted input would
            // pass the test.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message().toStdString(), c.error);
        }
    }
}

// Messages are compared exactly, so "Parse error." and "Parse error" are two different results.
// Text is kept with its outer blanks, but a run of blanks alone is no text. Unknown entities
// become "?", and so does a number outside Unicode become U+FFFD, the bytes EF BF BD, instead of
// raising. Digits that cannot be read do raise. A reference above U+FFFF gives one character in
// decimal and in hexadecimal form alike: &#128512; equals &#x1F600;.
const ReadCase readCases[] = {
    {"Empty", "", false, "", nullptr},
    {"OnlyProlog", "<?xml version=\"1.0\"?>", false, "", nullptr},
    {"ClosingTagFirst", "</a>", false, "", nullptr},
    {"NameWithNothingAfter", "<a", false, "", nullptr},
    {"SelfClosed", "<a/>", true, "<a/>", nullptr},
    {"SelfClosedWithBlank", "<a />", true, "<a/>", nullptr},
    {"StartAndEnd", "<a></a>", true, "<a/>", nullptr},
    {"BomDeclDoctype",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE a>\r\n<a k=\"v\"><b/></a>", true,
     "<a k=\"v\"><b/></a>", nullptr},
    {"ContentAfterRoot", "<a/>trailing <junk & <<", true, "<a/>", nullptr},
    {"Attributes", "<a  x=\"1\" y=\"two words\"/>", true, "<a x=\"1\" y=\"two words\"/>", nullptr},
    {"AttributesThenChildren", "<a x=\"1\"><b y=\"2\"></b></a>", true, "<a x=\"1\"><b y=\"2\"/></a>",
     nullptr},
    {"FirstRunIsTheText", "<a>  hello  <b/>world</a>", true, "<a><b/></a>", nullptr},
    {"TextOnly", "<a>  hello  </a>", true, "<a>  hello  </a>", nullptr},
    {"BlankRunIsNoText", "<a>\t\r\n </a>", true, "<a/>", nullptr},
    {"ClosingNameTrimmed", "<a></ a >", true, "<a/>", nullptr},
    {"NamedReferences", "<a v=\"&lt;&gt;&amp;&quot;&apos;\">&lt;x&gt;</a>", true,
     "<a v=\"&lt;&gt;&amp;&quot;&apos;\">&lt;x&gt;</a>", nullptr},
    {"NumericReferences", "<a v=\"&#65;&#x42;&#x263A;&#0067;\"/>", true,
     "<a v=\"AB\xE2\x98\xBA"
     "C\"/>",
     nullptr},
    {"AstralReference", "<a v=\"&#x1F600;\" w=\"&#128512;\"/>", true,
     "<a v=\"\xF0\x9F\x98\x80\" w=\"\xF0\x9F\x98\x80\"/>", nullptr},
    {"OutOfUnicodeReference", "<a v=\"&#x110000;&#xD800;&#xFFFFFFFFFFFFFFFFFFFF;\"/>", true,
     "<a v=\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"/>", nullptr},
    {"UnknownEntity", "<a>&nbsp;x</a>", true, "<a>?x</a>", nullptr},
    {"BareAmpersand", "<a>a & b</a>", true, "<a>a ? b</a>", nullptr},
    {"ReferenceRunsPastTheValue", "<a v=\"x&y\">t;</a>", true, "<a v=\"x?\">t;</a>", nullptr},
    {"TwoBlanksBeforeEnd", "<a k=\"1\"  >t</a>", true, "<a k=\"1\"> &gt;t</a>", nullptr},
    {"LineBreakBeforeEnd", "<a k=\"1\"\r\n><b x=\"2\"/></a>", true, "<a ><b x=\"2\" k=\"1\"/>", nullptr},
    // Refused inputs.
    {"BlankAfterName", "<a ", std::nullopt, nullptr, "Parse error."},
    {"SlashWithoutGt", "<a/x", std::nullopt, nullptr, "Parse error."},
    {"ClosingTagWithoutGt", "<a></a", std::nullopt, nullptr, "Parse error."},
    {"SingleQuotes", "<a k='v'/>", std::nullopt, nullptr, "Parse error"},
    {"BlankAfterEquals", "<a k= \"v\"/>", std::nullopt, nullptr, "Parse error"},
    {"AttributeWithoutValue", "<a k>", std::nullopt, nullptr, "Parse error"},
    {"SlashAfterAttributes", "<a k=\"v\"/x", std::nullopt, nullptr, "Parse error"},
    {"EndsAfterAttributes", "<a k=\"v\"", std::nullopt, nullptr, "Parse error"},
    {"UnclosedValue", "<a k=\"v/>", std::nullopt, nullptr, "Parse error"},
    {"CommentInsideElement", "<a><!-- note --></a>", std::nullopt, nullptr, "Parse error"},
    {"WrongClosingName", "<a></b>", std::nullopt, nullptr, "End of the node a not found"},
    {"ClosingNameCase", "<a></A>", std::nullopt, nullptr, "End of the node a not found"},
    {"ChildNotClosed", "<a><b></a>", std::nullopt, nullptr, "End of the node b not found"},
    {"EndBeforeClosingTag", "<a><b/>", std::nullopt, nullptr, "End of the node a not found"},
    {"DuplicateAttribute", "<a k=\"1\" k=\"2\"/>", std::nullopt, nullptr, "Duplicates not allowed"},
    {"BadHexReference", "<a>&#xZZ;</a>", std::nullopt, nullptr, "'#xZZ' is not a valid integer value"},
    {"EmptyNumericReference", "<a>&#;</a>", std::nullopt, nullptr, "'#' is not a valid integer value"},
    {"SignedReference", "<a v=\"&#-5;\"/>", std::nullopt, nullptr, "'#-5' is not a valid integer value"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, ZRXMLReader, ::testing::ValuesIn(readCases),
                         [](const ::testing::TestParamInfo<ReadCase>& i) {
                             // The case name becomes part of the test name, where gtest accepts
                             // only letters, digits and underscores and no duplicates.
                             return std::string(i.param.name);
                         });

TEST(ZRXMLReaderErrors, ErrorKindsAndPartialTree) {
    auto doc = TZRXMLDocument::Create();
    // The three kinds of bad input raise three types: a repeated attribute, a number that cannot
    // be read, and a broken structure. The table above can catch them all as Exception.
    EXPECT_THROW(doc->LoadFromXML(S("<a k=\"1\" k=\"2\"/>")), EListError);
    EXPECT_THROW(doc->LoadFromXML(S("<a>&#x;</a>")), EConvertError);
    EXPECT_THROW(doc->LoadFromXML(S("<a></b>")), EZRXMLError);
    // The part built before the error stays.
    EXPECT_THROW(doc->LoadFromXML(S("<a><b/><c x=\"1\">")), EZRXMLError);
    ASSERT_TRUE(doc->Active());
    ASSERT_EQ(doc->DocumentElement()->NodesCount(), 2);
    // c was never closed, yet it hangs in the tree with its attribute: nodes are attached to their
    // parent before their content has been read to the end.
    EXPECT_EQ(doc->DocumentElement()->GetNode(1)->GetAttribute(S("x")), S("1"));
    // A new load first drops the old tree.
    EXPECT_FALSE(doc->LoadFromXML(QString()));
    EXPECT_FALSE(doc->Active());
    EXPECT_EQ(doc->Root(), nullptr);
}

TEST(ZRXMLReaderErrors, NestingDepthIsBounded) {
    auto nested = [](int depth) {
        QByteArray x;
        for (int i = 0; i < depth; ++i)
            x += "<n>";
        for (int i = 0; i < depth; ++i)
            x += "</n>";
        return x;
    };
    auto doc = TZRXMLDocument::Create();
    // The limit itself is still accepted; one level more is refused in the loop below.
    EXPECT_TRUE(doc->LoadFromXML(nested(ZRXMLAdancimeMaxima)));
    const TZRXMLNode* n = doc->DocumentElement();
    // Counts the document element as level 1, which is how the limit counts too.
    int depth = 1;
    while (n->HasChildNodes()) {
        n = n->GetNode(0);
        ++depth;
    }
    // In the size below, each outer element takes 7 bytes for its two tags and the innermost is
    // written as the 4 bytes of "<n/>". Three levels would give 2 * 7 + 4 = 18 bytes after the
    // header.
    EXPECT_EQ(depth, ZRXMLAdancimeMaxima);
    // What was read is written back the same way.
    EXPECT_EQ(doc->SaveToBytes(false).size(), Header.size() + (ZRXMLAdancimeMaxima - 1) * 7 + 4);

    for (int d : {ZRXMLAdancimeMaxima + 1, 200000}) {
        try {
            // A depth far beyond the limit must end in the same ordinary error as one level too
            // many.
            doc->LoadFromXML(nested(d));
            ADD_FAILURE() << d;
        } catch (const EZRXMLError& e) {
            EXPECT_EQ(e.message(), S("Parse error")) << d;
        }
    }
}

// Inputs that make a naive reader rescan the rest of the text again and again. Their sizes
// read in seconds here but take many minutes if any search restarted from every position.
TEST(ZRXMLReaderErrors, LargeInputsReadInLinearTime) {
    auto doc = TZRXMLDocument::Create();

    const int elemente = 100000;
    QByteArray many = "<r>";
    for (int i = 0; i < elemente; ++i)
        many += "<e i=\"" + QByteArray::number(i) + "\" v=\"&lt;&#x263A;\">t&amp;</e>";
    many += "</r>";
    ASSERT_TRUE(doc->LoadFromXML(many));
    ASSERT_EQ(doc->DocumentElement()->NodesCount(), elemente);
    EXPECT_EQ(doc->DocumentElement()->GetNode(elemente - 1)->GetAttribute(S("i")),
              QString::number(elemente - 1));
    // Only the numeric reference differs from the input, since the character is written as its
    // UTF-8 bytes. &lt; and &amp; are escaped again exactly as they were read.
    EXPECT_EQ(doc->SaveToBytes(false), Header.toUtf8() + many.replace("&#x263A;", "\xE2\x98\xBA"));

    // Ampersands with no ";" anywhere after them.
    const int ampersanzi = 2000000;
    QByteArray amps = "<r>" + QByteArray(ampersanzi, '&') + "</r>";
    ASSERT_TRUE(doc->LoadFromXML(amps));
    // With no ";" to end a reference, each ampersand alone becomes one "?", so the length does not
    // change.
    EXPECT_EQ(doc->DocumentElement()->Text(), QString(ampersanzi, u'?'));

    // References in many values whose ";" lies only at the very end.
    const int valori = 400000;
    QByteArray far = "<r>";
    for (int i = 0; i < valori; ++i)
        far += "<e v=\"&x\"/>";
    far += "</r>;";
    // The only ";" comes after the root element. Each value has to give up its reference at its
    // own end instead of searching up to that point.
    ASSERT_TRUE(doc->LoadFromXML(far));
    EXPECT_EQ(doc->DocumentElement()->GetNode(valori - 1)->GetAttribute(S("v")), S("?"));

    // Children after which no "<" follows any more.
    const int copii = 400000;
    QByteArray tail = "<r>";
    for (int i = 0; i < copii; ++i)
        tail += "xb/>";
    // The closing tag of r never comes, so the load raises, but the children read before that stay
    // in the tree and can be counted.
    EXPECT_THROW(doc->LoadFromXML(tail), EZRXMLError);
    EXPECT_EQ(doc->DocumentElement()->NodesCount(), copii);
}

// ---- Tree

TEST(ZRXMLTree, NodesAndAttributes) {
    auto doc = TZRXMLDocument::Create();
    ASSERT_TRUE(doc->LoadFromXML(S("<Cfg v=\"1\"><Item n=\"a\"/><item n=\"b\"/><Item n=\"c\"/></Cfg>")));
    TZRXMLNode* cfg = doc->FindNode(S("Cfg"));
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(doc->FindNode(S("cfg")), nullptr);
    // "item" is the second child, so a search that ignored case would stop at the first one and
    // return "a".
    EXPECT_EQ(cfg->FindNode(S("item"))->GetAttribute(S("n")), S("b")); // case-sensitive
    EXPECT_EQ(cfg->FindNode(S("Item"))->GetAttribute(S("n")), S("a")); // the first one
    EXPECT_EQ(cfg->FindNode(S("ITEM")), nullptr);
    // The static forms accept a null node, so lookups can be chained without a check at each
    // level, as the line with "missing" does.
    EXPECT_EQ(TZRXMLNode::FindNode(nullptr, S("Item")), nullptr);
    EXPECT_EQ(TZRXMLNode::NodesCount(nullptr), 0);
    EXPECT_EQ(TZRXMLNode::FindNode(cfg->FindNode(S("missing")), S("x")), nullptr);

    EXPECT_TRUE(cfg->HasAttribute(S("v")));
    EXPECT_FALSE(cfg->HasAttribute(S("V")));
    // A missing attribute reads as an empty string; HasAttribute is the way to tell it from one
    // that is present but empty.
    EXPECT_EQ(cfg->GetAttribute(S("none")), QString());
    // Setting an existing attribute replaces its value, whereas reading the same name twice from
    // text raises an error.
    cfg->SetAttribute(S("v"), S("2"));
    EXPECT_EQ(cfg->GetAttribute(S("v")), S("2"));
    EXPECT_EQ(cfg->FindNode(S("Item"))->Attrs()->size(), 1u);
    // A node without attributes has no attribute list at all, so Attrs has to be checked for null
    // before use.
    EXPECT_EQ(cfg->AddChild(S("x"))->Attrs(), nullptr);

    // The AddChild just above made x the fourth child, so valid indexes run from 0 to 3 and 4 is
    // the first one outside.
    for (int bad : {-1, 4, 100}) {
        EXPECT_THROW(cfg->GetNode(bad), EArgumentOutOfRange) << bad;
        EXPECT_THROW(cfg->DeleteNode(bad), EArgumentOutOfRange) << bad;
    }
    EXPECT_EQ(cfg->NodesCount(), 4);
    cfg->DeleteNode(0);
    EXPECT_EQ(cfg->NodesCount(), 3);
    // Deleting a node moves the later ones down by one, so index 0 now holds the former second
    // child. Code that deletes while looping has to allow for that.
    EXPECT_EQ(cfg->GetNode(0)->GetAttribute(S("n")), S("b"));
    TZRXMLNode leaf(S("leaf"));
    EXPECT_THROW(leaf.GetNode(0), EArgumentOutOfRange);
    EXPECT_FALSE(leaf.HasChildNodes());
}

TEST(ZRXMLTree, DocumentStates) {
    auto doc = TZRXMLDocument::Create();
    EXPECT_FALSE(doc->Active());
    EXPECT_TRUE(doc->IsEmptyDoc());
    TZRXMLNode* r = doc->AddChild(S("r"));
    EXPECT_TRUE(doc->Active());
    // Root is a node without a name that stands above the document element; it is not the element
    // itself.
    EXPECT_EQ(doc->Root()->NodesCount(), 1);
    EXPECT_EQ(doc->Root()->GetNode(0), r);
    EXPECT_TRUE(doc->Root()->Name().isEmpty());
    r->SetText(S("text does not count"));
    EXPECT_TRUE(doc->IsEmptyDoc());
    // An attribute counts as content even when its value is empty, while the text set before did
    // not.
    r->SetAttribute(S("a"), QString());
    EXPECT_FALSE(doc->IsEmptyDoc());
    // r pointed into the tree that this call drops, so it is not used from here on.
    TZRXMLNode* other = doc->AddChild(S("s")); // replaces the whole tree
    EXPECT_EQ(doc->DocumentElement(), other);
    EXPECT_TRUE(doc->IsEmptyDoc());
    other->AddChild(S("c"));
    EXPECT_FALSE(doc->IsEmptyDoc());
    // Activating a document that already has a tree leaves it active; passing false is what
    // discards the tree.
    doc->SetActive(true);
    EXPECT_TRUE(doc->Active());
    doc->SetActive(false);
    EXPECT_FALSE(doc->Active());
    EXPECT_EQ(doc->Root(), nullptr);
    try {
        doc->Refresh();
        ADD_FAILURE();
    } catch (const EZRXMLError& e) {
        EXPECT_EQ(e.message(), S("Not implemented"));
    }
}

TEST(ZRXMLTree, WrittenDocumentsReadBackUnchanged) {
    auto doc = TZRXMLDocument::Create();
    TZRXMLNode* r = doc->AddChild(S("Layout"));
    r->SetAttribute(S("name"), S("Post \"1\" <A&B> 'x'"));
    TZRXMLNode* p = r->AddChild(S("Panel"));
    // The line break and the tab are written as references inside the attribute, which lets them
    // return unchanged.
    p->SetAttribute(S("text"), S("line1\r\nline2\tend ăîșț 😀"));
    p->AddChild(S("Label"))->SetText(S("  indented\ttext\n "));
    r->AddChild(S("Empty"));
    for (bool friendly : {false, true}) {
        const QByteArray bytes = doc->SaveToBytes(friendly);
        auto back = TZRXMLDocument::Create();
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        buf.seek(bytes.size()); // a stream is read from its start
        ASSERT_TRUE(back->LoadFromStream(buf));
        EXPECT_EQ(back->SaveToBytes(friendly), bytes);
        // Writing the loaded tree in the other form shows that the indentation of the friendly
        // form was not taken in as text.
        EXPECT_EQ(back->SaveToBytes(!friendly), doc->SaveToBytes(!friendly));
        EXPECT_EQ(back->DocumentElement()->FindNode(S("Panel"))->FindNode(S("Label"))->Text(),
                  S("  indented\ttext\n "));
    }
}

} // namespace
} // namespace zr
