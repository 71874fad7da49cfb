// The settings page's rules that need no server: the margins text of a station, the columns
// the grids let a request write, and the success sounds an administrator uploads.
#include "platform/dataset/ClientDataSet.h"
#include "webstation/Setari_UI.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zr {
namespace {

// Covers settings rules that work on values alone, plus the storing of sounds in a temporary
// folder. Margins are kept as text with one line per document, written by AplicaMargineDocument
// and read back by MargineDocument. Grid edits and extra texts are checked against a dataset
// before they are taken. An uploaded sound is first judged by name and bytes, and then copied
// under a name that is free or already holds the same sound.
TEST(SettingsMargins, ApplyKeepsEveryLineAtItsDocumentNumber) {
    const TZRBorder b = TZRBorder::Create(10, 10, 5, 5);
    struct Case {
        const char* text;
        int doc;
        // Line n belongs to document n, so blank lines before it must stay: document 3 in an empty
        // text gives two line breaks and then its margins. Lines are joined with \r\n even when
        // the input used \n.
        const char* result;
    } cases[] = {
        {"", 3, "\r\n\r\n10 10 5 5"},
        {"", 1, "10 10 5 5"},
        // Document 2's line stays second when document 1 gets its margins.
        {"\r\n1 2 3 4", 1, "10 10 5 5\r\n1 2 3 4"},
        {"1 1 1 1\n2 2 2 2\n3 3 3 3\n", 2, "1 1 1 1\r\n10 10 5 5\r\n3 3 3 3"},
        // Blank lines at the end go, blanks around each line too.
        {"  1 1 1 1  \r\n\r\n\r\n", 1, "10 10 5 5"},
        {"\n\n\n\n", 2, "\r\n10 10 5 5"},
    };
    for (const Case& c : cases) {
        const QString t = AplicaMargineDocument(QString::fromUtf8(c.text), c.doc, b);
        EXPECT_EQ(t, QString::fromUtf8(c.result)) << c.text << " doc " << c.doc;
        // Reads the line back, so the writer and the reader must agree on the numbering.
        EXPECT_EQ(MargineDocument(t, c.doc), b);
    }
    EXPECT_EQ(MargineDocument(QStringLiteral("1 2 3 4\r\n5 6 7 8"), 2), TZRBorder::Create(5, 6, 7, 8));
    // A document without a line of its own gets the default border, not that of the line before.
    EXPECT_EQ(MargineDocument(QStringLiteral("1 2 3 4"), 2), TZRBorder());
    EXPECT_EQ(MargineDocument(QString(), 1), TZRBorder());
}

TEST(SettingsGrids, OnlyTheEditableColumnsTakeAValueThatFits) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Cod"), FieldType::WideString, 20);
    // Ten characters at most, so the 16 of "prea lung de tot" are refused and not cut.
    ds.FieldDefs().Add(QStringLiteral("Denumire"), FieldType::WideString, 10);
    ds.FieldDefs().Add(QStringLiteral("Post"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("ExVizualizare"), FieldType::WideString, 1);
    ds.FieldDefs().Add(QStringLiteral("FisierSunetOK"), FieldType::WideString, 255);
    ds.CreateDataSet();
    struct Case {
        const char* column;
        const char* text;
        bool ok;
        // An emptied integer column becomes null and an emptied text column an empty text. Where
        // ok is false this member is not looked at.
        QVariant value;
    } cases[] = {
        {"Denumire", "Sudura", true, QStringLiteral("Sudura")},
        {"denumire", "", true, QString()},
        {"Denumire", "prea lung de tot", false, {}},
        {"Post", " 12 ", true, 12},
        {"Post", "", true, QVariant()},
        {"Post", "12a", false, {}},
        {"ExVizualizare", "X", true, QStringLiteral("X")},
        {"ExVizualizare", "", true, QString()},
        {"ExVizualizare", "Y", false, {}},
        // The key and the file name (written by the upload only) refuse any request.
        {"Cod", "W9", false, {}},
        {"FisierSunetOK", "a.wav", false, {}},
        // A listed column the table lacks, and a column of another table.
        {"Urmarire_ListaOf", "X", false, {}},
        {"DocFerBorder", "1 1 1 1", false, {}},
    };
    for (const Case& c : cases) {
        // Column names match whatever their case, as "denumire" shows. A value must also suit its
        // column: "Y" fits the length of ExVizualizare and is still refused.
        const auto v = ValoareEditata(kColoaneEditabileConfig, ds, QString::fromUtf8(c.column),
                                      QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.ok) << c.column << " = " << c.text;
        if (v) {
            // Nullness is compared on its own, since an emptied number must come back as null and
            // not as 0.
            EXPECT_EQ(v->isNull(), c.value.isNull()) << c.column;
            EXPECT_EQ(*v, c.value) << c.column;
        }
    }
}

TEST(SettingsExtraTexts, RowsThatDoNotFitLeaveTheTableAsItWas) {
    const TTraducere tr = [](const QString& t) { return t; };
    ClientDataSet t;
    // X comes as text and Y as a number; whole numbers are taken in both forms.
    TexteSupDinJson(QStringLiteral(R"([{"NrDoc":3,"Variabila":"date","X":"10","Y":20,"FontSize":8}])"), t,
                    tr);
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName(u"X")->AsInteger(), 10);
    // In order: an unknown variable, a document number in letters, a fraction, a missing Y, and a
    // good row followed by an incomplete one. The last shows that one bad row rejects the whole
    // list.
    const char* rele[] = {
        R"([{"NrDoc":1,"Variabila":"data","X":1,"Y":1,"FontSize":8}])",
        R"([{"NrDoc":"unu","Variabila":"date","X":1,"Y":1,"FontSize":8}])",
        R"([{"NrDoc":1,"Variabila":"time","X":1.5,"Y":1,"FontSize":8}])",
        R"([{"NrDoc":1,"Variabila":"time","X":1,"FontSize":8}])",
        R"([{"NrDoc":1,"Variabila":"time","X":1,"Y":1,"FontSize":8},{"NrDoc":2}])",
    };
    for (const char* r : rele) {
        EXPECT_THROW(TexteSupDinJson(QString::fromUtf8(r), t, tr), EConvertError) << r;
        ASSERT_EQ(t.RecordCount(), 1) << r;
        // Document 3 is in the first row only, so finding it proves that the old row survived and
        // was not replaced by a new one.
        EXPECT_EQ(t.FieldByName(u"NrDoc")->AsInteger(), 3);
    }
    // An empty list is valid input and empties the table, unlike a list that is refused.
    TexteSupDinJson(QStringLiteral("[]"), t, tr);
    EXPECT_EQ(t.RecordCount(), 0);
}

QByteArray wav() {
    // The length is given because the size field contains zeros that would end the text early: 4 +
    // 4 + 8 = 16 bytes.
    QByteArray b("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    return b + QByteArray(40, '\0');
}

TEST(SettingsSound, OnlyASoundByNameAndContentIsAccepted) {
    const QByteArray w = wav();
    const QByteArray mp3 = QByteArray("ID3\x03\x00", 5) + QByteArray(30, '\x01');
    // An MP3 may start with an ID3 tag or directly with an audio frame, and both starts are
    // accepted.
    const QByteArray mp3Cadru = QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(30, '\0');
    const QByteArray ogg = QByteArray("OggS\x00", 5) + QByteArray(30, '\0');
    const QByteArray html("<html><script>alert(1)</script></html>");
    struct Case {
        const char* name;
        QByteArray bytes;
        // The name to store, or empty for a refused sound. Folders are cut off with either kind of
        // slash, and the extension may be in capitals and keeps them.
        const char* result;
    } cases[] = {
        {"beep.wav", w, "beep.wav"},
        {"C:\\Sunete\\gata.WAV", w, "gata.WAV"},
        {"../../etc/ok.mp3", mp3, "ok.mp3"},
        {"cadru.mp3", mp3Cadru, "cadru.mp3"},
        {"ding.ogg", ogg, "ding.ogg"},
        // A name that is no file of the folder, or a hidden one.
        {"", w, ""},
        {".", w, ""},
        {"..", w, ""},
        {"a/..", w, ""},
        {".beep.wav", w, ""},
        {"beep", w, ""},
        {"be ep.wav", w, ""},
        // The content decides as well as the name.
        {"pagina.html", html, ""},
        {"beep.wav", html, ""},
        {"beep.wav", mp3, ""},
        {"beep.mp3", w, ""},
        {"beep.exe", w, ""},
        {"beep.wav", QByteArray(), ""},
        {"mare.wav", w + QByteArray(kMarimeMaximaSunet, '\0'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumeSunetAcceptat(QString::fromUtf8(c.name), c.bytes), QString::fromUtf8(c.result))
            << c.name;
}

TEST(SettingsSound, ACopyNeverReplacesAnotherFile) {
    QTemporaryDir tmp;
    // Not created here: the first copy has to make the folder itself.
    const QString dir = tmp.filePath(QStringLiteral("files"));
    const QByteArray a = wav(), b = wav() + "b";
    EXPECT_EQ(CopiazaSunet(dir, QStringLiteral("ok.wav"), a), u"ok.wav");
    // The same sound again keeps its name; another one gets the next free name.
    EXPECT_EQ(CopiazaSunet(dir, QStringLiteral("ok.wav"), a), u"ok.wav");
    EXPECT_EQ(CopiazaSunet(dir, QStringLiteral("ok.wav"), b), u"ok_2.wav");
    // The search for a free name also compares contents, so the second sound sent again finds
    // ok_2.wav and makes no third file.
    EXPECT_EQ(CopiazaSunet(dir, QStringLiteral("ok.wav"), b), u"ok_2.wav");
    QFile f(QDir(dir).filePath(QStringLiteral("ok.wav")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), a);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
    // A folder that cannot be made: nothing is stored.
    QFile blocat(tmp.filePath(QStringLiteral("blocat")));
    // A plain file in the folder's place blocks its creation even for root, whom missing rights
    // would not stop.
    ASSERT_TRUE(blocat.open(QIODevice::WriteOnly));
    blocat.close();
    EXPECT_EQ(CopiazaSunet(tmp.filePath(QStringLiteral("blocat")), QStringLiteral("ok.wav"), a), QString());
}

} // namespace
} // namespace zr
