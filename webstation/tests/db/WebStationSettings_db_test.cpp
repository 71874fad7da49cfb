// The settings page and its layout editor on live servers, through HTTP as the page drives
// them: the administrator's edits reach the tables only in their editable columns, the layout
// editor stores what it splits, sounds are checked and never replace another file, the print
// agent's printers fill the choices, closing stores the browser's and the server's settings;
// nobody else reaches any of it.
#include "support/WebStationLive.h"
#include "webstation/AgentTiparire.h"
#include "webstation/Setari_UI.h"
#include "webstation/ZRUniGUI_Utils.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace zr::test {
namespace {

// Plays the page's part over plain HTTP: each test starts the server, opens a PaginaHttp session,
// logs in and posts the events that the page would post. Replies are lists of actions, searched
// with Ultima and grila, while config and post read the stored columns straight from the database,
// so what the reply says and what was stored are checked apart. The order of events matters: a
// row, document or panel chosen by one event is used by later events that do not name it. The
// suite is repeated for each live database server.
class WebStationSettings : public WebStationLive {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the files another one
    // uploaded; the folder is deleted together with the object.
    QTemporaryDir fisiere;

    // The files folder is a subfolder that this class does not create. A test that needs another
    // folder changes the returned copy before porneste, as AFailedCopyIsNotStored does.
    TOptiuniSesiuneClientSrv optiuniSetari() {
        TOptiuniSesiuneClientSrv o = optiuni();
        o.FolderFisiere = fisiere.filePath(QStringLiteral("files"));
        return o;
    }

    // The column name is pasted into the SQL because a name cannot be bound as a parameter; only
    // the code is bound. Pass it column names known to the test, not a field that the server is
    // expected to refuse.
    QString config(const char* coloana, const QString& cod = QStringLiteral("W1")) {
        return db()
            .scalar(QStringLiteral("SELECT ") + QLatin1String(coloana) + QStringLiteral(" FROM ") + P() +
                        QStringLiteral("ConfigClient WHERE Cod=:c"),
                    {{QStringLiteral("c"), cod}})
            .toString();
    }

    // Same scheme as config, for a station, whose code is bound as an integer.
    QString post(const char* coloana, int cod) {
        return db()
            .scalar(QStringLiteral("SELECT ") + QLatin1String(coloana) + QStringLiteral(" FROM ") + P() +
                        QStringLiteral("Posturi WHERE Cod=:c"),
                    {{QStringLiteral("c"), cod}})
            .toString();
    }

    // The ASSERT macros return from the function they stand in, so this one must be void, and a
    // failed login ends only the helper: the calling test still goes on. The configuration code is
    // sent before the badge.
    static void logheaza(PaginaHttp& p, const char* ABadge) {
        ASSERT_EQ(p.Deschide(), 200);
        p.Cod(QStringLiteral("CONF:W1"));
        p.Cod(QLatin1String(ABadge));
        ASSERT_EQ(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
    }

    // Takes the first settingsGrid action for the control. An empty object means that the reply
    // had none; callers either test for that or see their lookups in it come out empty.
    static QJsonObject grila(const PaginaHttp& p, const QString& AControl) {
        for (const QJsonValue& v : p.actions)
            if (v[QStringLiteral("type")].toString() == u"settingsGrid" &&
                v[QStringLiteral("control")].toString() == AControl)
                return v.toObject();
        return {};
    }

    // The sound sent as the page sends it: base64 pieces in order.
    static void incarca(PaginaHttp& p, const QString& ANume, const QByteArray& AOcteti,
                        qsizetype APiesa = 40) {
        // The test for off == 0 lets an empty sound still send one piece, marked as the last. With
        // pieces of 40, the 86 bytes of wav() go out at offsets 0, 40 and 80, the last one holding
        // 6 bytes; a sound of exactly 80 bytes would end at offset 40, since 40 + 40 >= 80.
        for (qsizetype off = 0; off == 0 || off < AOcteti.size(); off += APiesa) {
            const bool ultima = off + APiesa >= AOcteti.size();
            // Each piece is encoded on its own, and the offset counts raw bytes, not base64
            // characters.
            p.Eveniment(QStringLiteral("click"), QStringLiteral("stUpload"),
                        {{QStringLiteral("name"), ANume},
                         {QStringLiteral("offset"), QString::number(off)},
                         {QStringLiteral("data"), QString::fromLatin1(AOcteti.mid(off, APiesa).toBase64())},
                         {QStringLiteral("last"), ultima ? QStringLiteral("1") : QStringLiteral("0")}});
            if (ultima)
                break;
        }
    }

    // The length 16 is passed because the header holds zero bytes: read as a plain C string it
    // would end after 5. ASemn fills the 70 bytes that follow, so two letters give two sounds of
    // equal size and different content.
    static QByteArray wav(char ASemn) {
        return QByteArray("RIFF\x40\x00\x00\x00WAVEfmt ", 16) + QByteArray(70, ASemn);
    }
};

// One session goes through grid edits, margins, extra texts and a new configuration. Station 2 and
// document 3, chosen midway, are not chosen again for the bad margins at the end.
TEST_P(WebStationSettings, AdministratorEditsTheConfigurationsAndStations) {
    porneste(setari(), optiuniSetari());
    PaginaHttp p(web->port());
    logheaza(p, "OP0000");
    EXPECT_TRUE(p.Ultima("visible", QStringLiteral("btnSetari")).value(QStringLiteral("visible")).toBool());
    p.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    EXPECT_TRUE(p.Ultima("dialog").value(QStringLiteral("open")).toBool());
    const QJsonObject g = grila(p, QStringLiteral("stConfig"));
    ASSERT_FALSE(g.isEmpty());
    EXPECT_EQ(g[QStringLiteral("selected")].toString(), u"W1");
    // Keys are lowered so that the lookups below do not depend on the case in which the field
    // names arrive.
    QMap<QString, bool> editabile;
    for (const QJsonValue& c : g[QStringLiteral("columns")].toArray())
        editabile.insert(c[QStringLiteral("field")].toString().toLower(),
                         c[QStringLiteral("editable")].toBool());
    // The fallback values make a missing column fail: cod falls back to true where false is
    // wanted, denumire to false where true is wanted.
    EXPECT_FALSE(editabile.value(QStringLiteral("cod"), true));
    EXPECT_TRUE(editabile.value(QStringLiteral("denumire")));
    EXPECT_FALSE(grila(p, QStringLiteral("stPosturi")).isEmpty());

    // Edits: only the editable columns, only values that fit them.
    const QString denumire = config("Denumire");
    // The flag says whether the value must reach the table. The refused edits are a word where a
    // number is wanted, the key column, a path as a sound name and a field that is no column at
    // all.
    struct Edit {
        const char* field;
        const char* value;
        bool stored;
    } edits[] = {
        {"Denumire", "Sudură web", true},
        {"Post", "3", true},
        {"ExVizualizare", "X", true},
        {"Post", "trei", false},
        {"Cod", "ZZ", false},
        {"FisierSunetOK", "../../x.html", false},
        {"Forma; DROP TABLE x", "1", false},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.field);
        // Four columns joined into one text: a refused edit must leave all of them as they were,
        // not just the one it named. Cod is not among them; the check after the loop covers it.
        const QString inainte =
            config("Denumire") + config("Post") + config("ExVizualizare") + config("FisierSunetOK");
        p.Eveniment(QStringLiteral("edit"), QStringLiteral("stConfig"),
                    {{QStringLiteral("key"), QStringLiteral("W1")},
                     {QStringLiteral("field"), QLatin1String(e.field)},
                     {QStringLiteral("value"), QString::fromUtf8(e.value)}});
        // A message in the reply means a refusal, so its absence has to agree with the flag.
        EXPECT_EQ(p.Ultima("message").isEmpty(), e.stored);
        // The field name goes into config's SQL only when the edit is a valid one. Refused names,
        // one of which carries SQL of its own, stay out of the query and the fixed columns are
        // read instead.
        if (e.stored)
            EXPECT_EQ(config(e.field), QString::fromUtf8(e.value));
        else
            EXPECT_EQ(config("Denumire") + config("Post") + config("ExVizualizare") + config("FisierSunetOK"),
                      inainte);
    }
    EXPECT_NE(config("Denumire"), denumire);
    // The row is looked up by its code, so if the edit to ZZ had gone through, no W1 row would be
    // found here.
    EXPECT_EQ(config("Cod", QStringLiteral("W1")), u"W1");

    // Margins of document 3 of station 2; a field that is not a number stores nothing.
    p.Eveniment(QStringLiteral("row"), QStringLiteral("stPosturi"),
                {{QStringLiteral("key"), QStringLiteral("2")}});
    // The stAplica event names neither a station nor a document, so both must be chosen before it.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stMarginDoc"),
                {{QStringLiteral("doc"), QStringLiteral("3")}});
    // The blanks around the right margin are there to be trimmed: it must be stored as 10.
    const QJsonObject margini{{QStringLiteral("left"), QStringLiteral("10")},
                              {QStringLiteral("right"), QStringLiteral(" 10 ")},
                              {QStringLiteral("top"), QStringLiteral("5")},
                              {QStringLiteral("bottom"), QStringLiteral("5")}};
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stAplica"), margini);
    EXPECT_TRUE(p.Ultima("message").isEmpty());
    const QString text = post("DocFerBorder", 2);
    // The order is left, right, top, bottom. The text stays at hand for the end of the test, where
    // refused margins must leave it unchanged.
    EXPECT_EQ(MargineDocument(text, 3), TZRBorder::Create(10, 10, 5, 5)) << text.toStdString();
    // The extra print texts of station 2: stored whole in its row, read back in document order;
    // a row that does not fit stores nothing.
    const QByteArray gol =
        db().scalar(QStringLiteral("SELECT cdsTexteSup FROM ") + P() + QStringLiteral("Posturi WHERE Cod=2"))
            .toByteArray();
    // Document 2 is sent before document 1 and one X is a string, to show both the sorting and the
    // reading of numbers. Read back, row 0 is the time text of document 1 and row 1 is the text of
    // document 2, with its Y of 20.
    p.Eveniment(
        QStringLiteral("click"), QStringLiteral("stTexteSupSave"),
        {{QStringLiteral("rows"),
          QStringLiteral("[{\"NrDoc\":2,\"Variabila\":\"date\",\"X\":10,\"Y\":20,\"FontSize\":12},"
                         "{\"NrDoc\":1,\"Variabila\":\"time\",\"X\":\"5\",\"Y\":5,\"FontSize\":9}]")}});
    EXPECT_TRUE(p.Ultima("message").isEmpty());
    const QJsonArray texte = grila(p, QStringLiteral("stTexteSup"))[QStringLiteral("rows")].toArray();
    ASSERT_EQ(texte.size(), 2);
    EXPECT_EQ(texte.at(0)[QStringLiteral("Variabila")].toString(), u"time");
    EXPECT_EQ(texte.at(1)[QStringLiteral("Y")].toInt(), 20);
    const QByteArray salvat =
        db().scalar(QStringLiteral("SELECT cdsTexteSup FROM ") + P() + QStringLiteral("Posturi WHERE Cod=2"))
            .toByteArray();
    EXPECT_NE(salvat, gol);
    // The numbers are as plain as those accepted above; the variable's name is what must be
    // refused. The column is then compared byte for byte with the earlier save.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stTexteSupSave"),
                {{QStringLiteral("rows"),
                  QStringLiteral("[{\"NrDoc\":1,\"Variabila\":\"<b>\",\"X\":1,\"Y\":1,\"FontSize\":9}]")}});
    EXPECT_FALSE(p.Ultima("message").isEmpty());
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT cdsTexteSup FROM ") + P() + QStringLiteral("Posturi WHERE Cod=2"))
            .toByteArray(),
        salvat);

    // A new configuration by its code, a second one of the same code refused, then deleted.
    const auto numar = [&] {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                    QStringLiteral("ConfigClient WHERE Cod='W9'"))
            .toInt();
    };
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stConfigInsert"),
                {{QStringLiteral("key"), QStringLiteral("W9")}});
    EXPECT_TRUE(p.Ultima("message").isEmpty());
    EXPECT_EQ(numar(), 1);
    EXPECT_EQ(grila(p, QStringLiteral("stConfig"))[QStringLiteral("selected")].toString(), u"W9");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stConfigInsert"),
                {{QStringLiteral("key"), QStringLiteral("W9")}});
    // Only the end of the message is compared, so whatever stands before it may vary.
    EXPECT_TRUE(
        p.Ultima("message")[QStringLiteral("text")].toString().endsWith(QStringLiteral("Key violation.")));
    EXPECT_EQ(numar(), 1);
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stConfigDelete"),
                {{QStringLiteral("key"), QStringLiteral("W9")}});
    EXPECT_EQ(numar(), 0);
    EXPECT_EQ(config("Cod"), u"W1");

    // One wrong side must refuse all four: left, right and bottom are still valid, yet the stored
    // text may not change.
    QJsonObject rau = margini;
    rau[QStringLiteral("top")] = QStringLiteral("cinci");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stAplica"), rau);
    EXPECT_FALSE(p.Ultima("message").isEmpty());
    EXPECT_EQ(post("DocFerBorder", 2), text);
}

TEST_P(WebStationSettings, MarginsPreviewShowsThisWeeksDocument) {
    // This week's documents table holds one window's document 1: a 200 x 100 picture.
    const schema::TableDef* def = schema::findTable(QStringLiteral("ferestre2"));
    ASSERT_NE(def, nullptr);
    // Worked out once, so that the table ensured and the table filled are the same one. Year and
    // week belong together: in ISO weeks the first days of January can fall in the last week of
    // the year before.
    const auto [an, saptamana] = schema::isoWeekOf(QDate::currentDate());
    schema::CreateReport raport;
    creator->ensureTable(*def, an, saptamana, raport);
    const QString tabel = P() + schema::physicalName(*def, an, saptamana);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    // The buffer writes into png through the pointer, so png has to outlive its use.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // Rows left by earlier runs go first, so the inserted picture is the only sample in this
    // table.
    db().exec(QStringLiteral("DELETE FROM ") + tabel);
    // Only Doc1 gets a picture; the check for document 2 at the end relies on that.
    db().exec(QStringLiteral("INSERT INTO ") + tabel +
                  QStringLiteral(" (IDUnicOferta, CodUnicElement, Doc1) VALUES ('X1', 1, :d)"),
              {{QStringLiteral("d"), png}});

    porneste(setari(), optiuniSetari());
    PaginaHttp p(web->port());
    logheaza(p, "OP0000");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    p.Eveniment(QStringLiteral("row"), QStringLiteral("stPosturi"),
                {{QStringLiteral("key"), QStringLiteral("2")}});
    // The box tells its width: the preview is drawn for it at the browser's pixel ratio.
    p.Eveniment(
        QStringLiteral("size"), QStringLiteral("stPreviewBox"),
        {{QStringLiteral("width"), QStringLiteral("420")}, {QStringLiteral("ratio"), QStringLiteral("1.5")}});
    const QString fisier =
        p.Ultima("picture", QStringLiteral("stPreview"))[QStringLiteral("file")].toString();
    ASSERT_FALSE(fisier.isEmpty());
    auto r = p.file(fisier);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    // The table holds a PNG but the preview is expected as JPEG. Naming the format makes other
    // content come out as a null image.
    const QImage jpeg = QImage::fromData(QByteArray::fromStdString(r->body), "JPEG");
    // A raster document is framed, never resampled: the sample at its own width.
    ASSERT_FALSE(jpeg.isNull());
    // A box of 420 at ratio 1.5 offers 630 pixels, more than three times the picture's 200, so an
    // enlarged sample would show in the width.
    EXPECT_EQ(jpeg.width(), 200);
    // Document 2 has no sample in any week that exists: the preview is emptied, not left stale.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stMarginDoc"),
                {{QStringLiteral("doc"), QStringLiteral("2")}});
    const QJsonObject gol = p.Ultima("picture", QStringLiteral("stPreview"));
    // A reply without a picture action is accepted; if there is one, it must name no file.
    if (!gol.isEmpty()) {
        EXPECT_TRUE(gol[QStringLiteral("file")].toString().isEmpty());
    }
}

// The editor is opened twice on the same stored layout: the first round is cancelled, the second
// accepted. Only the first changes the side panel, so the two can be told apart in what is stored.
TEST_P(WebStationSettings, LayoutEditorSplitsAndTheLayoutIsStored) {
    porneste(setari(), optiuniSetari());
    PaginaHttp p(web->port());
    logheaza(p, "OP0000");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    // The shortest layout, with a setting of its own.
    p.Eveniment(QStringLiteral("edit"), QStringLiteral("stConfig"),
                {{QStringLiteral("key"), QStringLiteral("W1")},
                 {QStringLiteral("field"), QStringLiteral("Forma")},
                 {QStringLiteral("value"),
                  QStringLiteral("<Base ID=\"1\"><Settings1 Name=\"Zoom\" Value=\"2\"/></Base>")}});
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stModificaForma"));
    EXPECT_TRUE(p.Ultima("dialog").value(QStringLiteral("open")).toBool());
    const QJsonObject arbore = p.Ultima("editorTree");
    // A lone Base is one panel, so the tree has one row, and panel 1 is selected without a click.
    ASSERT_EQ(arbore[QStringLiteral("rows")].toArray().size(), 1);
    EXPECT_EQ(arbore[QStringLiteral("selected")].toInt(), 1);
    // Splitting panel 1 adds the side as panel 2 and the centre as panel 3; the tree clicks of
    // both rounds use these ids.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efSplit"));
    // The new side panel goes right, 300 pixels; its centre sibling shows the station table.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efTree"),
                {{QStringLiteral("id"), QStringLiteral("2")}});
    EXPECT_TRUE(p.Ultima("editorFields")[QStringLiteral("widthVisible")].toBool());
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efRegion"),
                {{QStringLiteral("region"), QStringLiteral("east")}});
    // The event carries no panel id and applies to the selected panel, so it must stay between the
    // clicks on 2 and on 3.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efFields"),
                {{QStringLiteral("width"), QStringLiteral("300")},
                 {QStringLiteral("widthType"), QStringLiteral("px")}});
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efTree"),
                {{QStringLiteral("id"), QStringLiteral("3")}});
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efPanelType"),
                {{QStringLiteral("panelType"), QStringLiteral("4")}});
    const QJsonObject preview = p.Ultima("editorPreview")[QStringLiteral("root")].toObject();
    EXPECT_EQ(preview[QStringLiteral("side")][QStringLiteral("region")].toString(), u"east");
    // The highlight follows the selection: panel 3, the centre, was clicked last.
    EXPECT_TRUE(preview[QStringLiteral("center")][QStringLiteral("highlight")].toBool());

    // "Anulează" leaves the stored layout alone; "OK" stores the editor's text.
    const QString inainte = config("Forma");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efAnuleaza"));
    // The fallback true makes a missing dialog action fail as well; only an explicit false passes.
    EXPECT_FALSE(p.Ultima("dialog").value(QStringLiteral("open")).toBool(true));
    EXPECT_EQ(config("Forma"), inainte);
    p.Eveniment(QStringLiteral("click"), QStringLiteral("stModificaForma"));
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efSplit"));
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efTree"),
                {{QStringLiteral("id"), QStringLiteral("3")}});
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efPanelType"),
                {{QStringLiteral("panelType"), QStringLiteral("4")}});
    p.Eveniment(QStringLiteral("click"), QStringLiteral("efOK"));
    const QString forma = config("Forma");
    // From here on this local map hides the fixture's setari(), so the server has to be started
    // above it.
    QMap<QString, QString> setari;
    const auto radacina = ConstruiestePaneluriDinXML(forma, setari, [](const QString& t) { return t; });
    ASSERT_TRUE(radacina->Split()) << forma.toStdString();
    EXPECT_EQ(radacina->Side->Region, u"west");
    // West and 50% are what a new split starts with. The cancelled round had set east and 300
    // pixels, so finding those here would mean that its edits outlived the cancel.
    EXPECT_EQ(radacina->Side->Width, u"50%");
    EXPECT_EQ(radacina->Center->PanelType, 4);
    // The editor writes the panels, not their named settings.
    EXPECT_FALSE(forma.contains(QStringLiteral("Settings"))) << forma.toStdString();

    // Closing the page rebuilds the station screen from the stored layout.
    p.Eveniment(QStringLiteral("settingsClosed"));
    // This session logged in while the earlier layout was stored, so a centre of type 4 can only
    // come from what efOK saved.
    const QJsonObject layout = p.Ultima("layout")[QStringLiteral("root")].toObject();
    EXPECT_EQ(layout[QStringLiteral("center")][QStringLiteral("panelType")].toInt(), 4);
}

TEST_P(WebStationSettings, SoundsAreCheckedAndNeverReplaceAnotherFile) {
    porneste(setari(), optiuniSetari());
    PaginaHttp p(web->port());
    logheaza(p, "OP0000");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    const QDir dir(fisiere.filePath(QStringLiteral("files")));
    // The cases build on each other: an upload that is refused leaves the row alone and so repeats
    // the name before it. For example pagina.html still expects ok.wav, and mare.wav, which is 86
    // bytes longer than kMarimeMaximaSunet, still expects gata.wav.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* stored; // the row's name after the upload
    } cases[] = {
        {"ok.wav", wav('a'), "ok.wav"},
        {"pagina.html", QByteArray("<html><body>hi</body></html>"), "ok.wav"},
        {"ascuns.wav", QByteArray("<!doctype html><script>x</script>"), "ok.wav"},
        {"..", wav('a'), "ok.wav"},
        {".ok.wav", wav('a'), "ok.wav"},
        // Another sound under a name in use: it gets a name of its own.
        {"ok.wav", wav('b'), "ok_2.wav"},
        {"C:\\Sunete\\..\\..\\gata.wav", wav('c'), "gata.wav"},
        {"mare.wav", wav('d') + QByteArray(kMarimeMaximaSunet, 'd'), "gata.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pieces of 40 make even an 86-byte sound take three requests, so the joining is
        // exercised. The oversized one goes in pieces of 30000, which takes 750 times fewer
        // requests.
        incarca(p, QString::fromUtf8(c.name), c.bytes, c.bytes.size() > 4096 ? 30000 : 40);
        EXPECT_EQ(config("FisierSunetOK"), QString::fromUtf8(c.stored));
    }
    // By default entryList sorts by name. Eight uploads leave three files: the first ok.wav, its
    // namesake under a new name, and gata.wav without the path it was sent with.
    EXPECT_EQ(dir.entryList(QDir::Files), (QStringList{QStringLiteral("gata.wav"), QStringLiteral("ok.wav"),
                                                       QStringLiteral("ok_2.wav")}));
    QFile f(dir.filePath(QStringLiteral("ok.wav")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The later ok.wav was filled with b, so finding a here shows that the first file was not
    // overwritten.
    EXPECT_EQ(f.readAll(), wav('a'));
}

TEST_P(WebStationSettings, AFailedCopyIsNotStored) {
    TOptiuniSesiuneClientSrv o = optiuniSetari();
    // The files folder is a file: nothing can be copied into it.
    QFile blocat(fisiere.filePath(QStringLiteral("blocat")));
    // Opening for writing creates the file, so the path is taken and cannot become a folder.
    ASSERT_TRUE(blocat.open(QIODevice::WriteOnly));
    blocat.close();
    o.FolderFisiere = blocat.fileName();
    porneste(setari(), o);
    PaginaHttp p(web->port());
    logheaza(p, "OP0000");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    const QString inainte = config("FisierSunetOK");
    // The sounds test has this same name and content accepted, so the folder is what must make it
    // fail here.
    incarca(p, QStringLiteral("ok.wav"), wav('a'));
    EXPECT_FALSE(p.Ultima("message").isEmpty());
    EXPECT_EQ(config("FisierSunetOK"), inainte);
}

TEST_P(WebStationSettings, PrintersAndClosingStoreTheBrowsersAndServersSettings) {
    porneste(setari(), optiuniSetari());
    PaginaHttp p(web->port());
    // Set before the page is opened, as if left by an earlier visit; it must come back as the
    // selected printer of document 2.
    p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_Doc2PrnName"), QStringLiteral("Zebra ZT"));
    logheaza(p, "OP0000");
    p.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    // No print host has been chosen in this session yet, and the page is told to ask on localhost.
    EXPECT_EQ(p.Ultima("askPrinters")[QStringLiteral("host")].toString(), u"localhost");
    p.Eveniment(QStringLiteral("ClientPrinterSettings"), QStringLiteral("stPrnList"),
                {{QStringLiteral("PrnList"), ImprimantaInHex(QStringLiteral("HP Laser\r\nZebra ZT"))}});
    const QJsonObject doc2 = p.Ultima("options", QStringLiteral("stDoc2Prn"));
    // The two lines of the agent's list become two choices, after a leading empty one.
    EXPECT_EQ(doc2[QStringLiteral("items")].toArray(),
              (QJsonArray{QString(), QStringLiteral("HP Laser"), QStringLiteral("Zebra ZT")}));
    EXPECT_EQ(doc2[QStringLiteral("selected")].toString(), u"Zebra ZT");

    // Some values are untidy on purpose: the station name must lose its outer blanks, and the list
    // 3, 5,x,7 must become 3,5,7, dropping the x without refusing the rest.
    p.Eveniment(QStringLiteral("settingsClosed"), QString(),
                {{QStringLiteral("statie"), QStringLiteral("  Banc 7  ")},
                 {QStringLiteral("locatie"), QStringLiteral("Hala B")},
                 {QStringLiteral("printerSrv"), QStringLiteral("print-1.fabrica")},
                 {QStringLiteral("doc1Prn"), QStringLiteral("HP Laser")},
                 {QStringLiteral("docAuto"), QStringLiteral("2")},
                 {QStringLiteral("posturiAuto"), QStringLiteral("3, 5,x,7")},
                 {QStringLiteral("coef"), QStringLiteral("1.5")},
                 {QStringLiteral("tema"), QStringLiteral("gray")},
                 {QStringLiteral("contorizare"), QStringLiteral("1")}});
    // Adds the prefix that the cookies share, so the checks below can use the short names.
    const auto cookie = [&p](const char* s) {
        return p.cookies.value(QStringLiteral("ZROrvell_ClientSrv_") + QLatin1String(s));
    };
    EXPECT_EQ(cookie("Statie"), u"Banc 7");
    EXPECT_EQ(cookie("Locatie"), u"Hala B");
    EXPECT_EQ(cookie("PrinterSrv"), u"print-1.fabrica");
    // The page is told too: it cannot read its own cookies.
    EXPECT_EQ(p.Ultima("state")[QStringLiteral("name")].toString(), u"printerSrv");
    EXPECT_EQ(p.Ultima("state")[QStringLiteral("value")].toString(), u"print-1.fabrica");
    EXPECT_EQ(cookie("Doc1PrnName"), u"HP Laser");
    EXPECT_EQ(cookie("PrintDocXAuto"), u"2");

    // The server's settings, as a new session of the administrator finds them.
    PaginaHttp a(web->port());
    // Copied as the same browser would send them on its return, and before Deschide, so that the
    // first request already carries them.
    a.cookies = p.cookies;
    ASSERT_EQ(a.Deschide(), 200);
    a.Cod(QStringLiteral("CONF:W1"));
    a.Cod(QStringLiteral("OP0000"));
    bool gazda = false;
    // Goes through all the actions instead of taking the last state action, since another state
    // may follow the one for printerSrv.
    for (const QJsonValue& v : a.actions)
        gazda |= v[QStringLiteral("type")].toString() == u"state" &&
                 v[QStringLiteral("name")].toString() == u"printerSrv" &&
                 v[QStringLiteral("value")].toString() == u"print-1.fabrica";
    EXPECT_TRUE(gazda) << "the station screen tells the page its print agent";
    a.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    EXPECT_EQ(a.Ultima("text", QStringLiteral("stPosturiAuto"))[QStringLiteral("text")].toString(), u"3,5,7");
    EXPECT_EQ(a.Ultima("text", QStringLiteral("stCoef"))[QStringLiteral("text")].toString(), u"1.5");
    EXPECT_EQ(a.Ultima("options", QStringLiteral("stTema"))[QStringLiteral("selected")].toString(), u"gray");
    EXPECT_EQ(a.Ultima("settingsCounting")[QStringLiteral("value")].toInt(), 1);
    EXPECT_EQ(a.Ultima("text", QStringLiteral("stPrinterSrv"))[QStringLiteral("text")].toString(),
              u"print-1.fabrica");
    // Without the agent's answer the printer cookies stay as they were; a host that is no host
    // name is not kept.
    a.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_Doc1PrnName"), QStringLiteral("Canon"));
    // Unlike p, this session has not sent ClientPrinterSettings, so its empty doc1Prn must not
    // erase Canon. The host contains characters that no host name has, so print-1.fabrica must
    // remain.
    a.Eveniment(QStringLiteral("settingsClosed"), QString(),
                {{QStringLiteral("printerSrv"), QStringLiteral("x\"><img src=y>")},
                 {QStringLiteral("doc1Prn"), QString()}});
    EXPECT_EQ(a.cookies.value(QStringLiteral("ZROrvell_ClientSrv_Doc1PrnName")), u"Canon");
    EXPECT_EQ(a.cookies.value(QStringLiteral("ZROrvell_ClientSrv_PrinterSrv")), u"print-1.fabrica");
}

TEST_P(WebStationSettings, NobodyElseReachesASettingsEvent) {
    porneste(setari(), optiuniSetari());
    // Read before the first session, so the comparison at the end covers the attempts of both
    // badges.
    const QString forma = config("Forma"), denumire = config("Denumire"), sunet = config("FisierSunetOK");
    // The values would fit if the right person sent them at the right time, such as a sound made
    // by wav(), so the refusals are about access and not about content.
    const QList<std::pair<QString, QJsonObject>> crafted = {
        {QStringLiteral("stConfig"),
         {{QStringLiteral("key"), QStringLiteral("W1")},
          {QStringLiteral("field"), QStringLiteral("Denumire")},
          {QStringLiteral("value"), QStringLiteral("spart")}}},
        {QStringLiteral("stModificaForma"), {}},
        {QStringLiteral("efSplit"), {}},
        {QStringLiteral("efOK"), {}},
        {QStringLiteral("stUpload"),
         {{QStringLiteral("name"), QStringLiteral("a.wav")},
          {QStringLiteral("offset"), QStringLiteral("0")},
          {QStringLiteral("data"), QString::fromLatin1(wav('a').toBase64())},
          {QStringLiteral("last"), QStringLiteral("1")}}},
        {QStringLiteral("stAplica"),
         {{QStringLiteral("left"), QStringLiteral("1")},
          {QStringLiteral("right"), QStringLiteral("1")},
          {QStringLiteral("top"), QStringLiteral("1")},
          {QStringLiteral("bottom"), QStringLiteral("1")}}},
    };
    // An operator who is not the administrator, and the administrator before the page is open.
    for (const char* badge : {"OP1111", "OP0000"}) {
        // A new session for each badge, in which btnSetari is not clicked: the administrator's
        // badge alone must not be enough.
        PaginaHttp p(web->port());
        logheaza(p, badge);
        for (const auto& [control, params] : crafted) {
            SCOPED_TRACE(std::string(badge) + " " + control.toStdString());
            // The grid takes its changes as edit events, the other controls as clicks, so each
            // event arrives in the form its control expects.
            p.Eveniment(control == u"stConfig" ? QStringLiteral("edit") : QStringLiteral("click"), control,
                        params);
            EXPECT_FALSE(p.Ultima("message").isEmpty());
            // The message alone does not settle it: an editorTree in the reply would mean that the
            // layout editor had answered.
            EXPECT_TRUE(p.Ultima("editorTree").isEmpty());
        }
    }
    EXPECT_EQ(config("Forma"), forma);
    EXPECT_EQ(config("Denumire"), denumire);
    EXPECT_EQ(config("FisierSunetOK"), sunet);
    // A folder that does not exist also lists as empty, so this holds whether or not the server
    // has created it.
    EXPECT_TRUE(QDir(fisiere.filePath(QStringLiteral("files"))).entryList(QDir::Files).isEmpty());
}

// Repeats the tests above for each server, with liveDbServerName supplying the suffix that tells
// the runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Servers, WebStationSettings, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr::test
