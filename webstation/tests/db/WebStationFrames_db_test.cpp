// The station frames on live servers through HTTP, as the page drives them: the boxes' sizes,
// a scan that fills every frame, documents by code, paging, the editors' writes, the tracking
// frame's drawings and the pictures served to their own session only.
#include "support/FramesLayout.h"

#include "platform/Zip.h"

#include <QImage>
#include <QJsonDocument>

namespace zr::test {
namespace {

class WebStationFrames : public WebStationLive {
protected:
    // A file of the page's session, as the page fetches it; empty when refused.
    QByteArray fisier(const PaginaHttp& p, const QString& nume, int* status = nullptr) {
        auto r = p.file(nume);
        if (status)
            *status = r ? r->status : 0;
        return r && r->status == 200 ? QByteArray::fromStdString(r->body) : QByteArray();
    }
    static QJsonObject actiune(const PaginaHttp& p, const char* tip, const char* control) {
        return p.Ultima(tip, QLatin1String(control));
    }
    static QString text(const PaginaHttp& p, const char* control) {
        return actiune(p, "text", control).value(QStringLiteral("text")).toString();
    }
    // The page of a worker at configuration W1, on the station screen.
    static bool logat(PaginaHttp& p) {
        p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_CodConfig"), QStringLiteral("W1"));
        if (p.Deschide() != 200)
            return false;
        p.Cod(QStringLiteral("OP1111"));
        return p.Ultima("page").value(QStringLiteral("name")).toString() == u"main";
    }
    // Station 3 at W1 with a layout of frames: the first on the left, the others stacked from the
    // top, the last filling what is left.
    void formaInStiva(std::initializer_list<int> ATipuri) {
        const std::vector<int> t(ATipuri);
        QString xml = QStringLiteral("<Base ID=\"1\"><SidePanel Region=\"west\" ID=\"2\" PanelType=\"%1\"/>")
                          .arg(t.front());
        int id = 3;
        for (size_t i = 1; i + 1 < t.size(); ++i, id += 2)
            xml += QStringLiteral("<CenterPanel Region=\"center\" ID=\"%1\">"
                                  "<SidePanel Region=\"north\" ID=\"%2\" PanelType=\"%3\"/>")
                       .arg(id)
                       .arg(id + 1)
                       .arg(t[i]);
        xml += QStringLiteral("<CenterPanel Region=\"center\" ID=\"%1\" PanelType=\"%2\"/>")
                   .arg(id)
                   .arg(t.back());
        for (size_t i = 1; i + 1 < t.size(); ++i)
            xml += QStringLiteral("</CenterPanel>");
        db().exec(QStringLiteral("UPDATE ") + P() +
                      QStringLiteral("ConfigClient SET Forma=:f, Post=3 WHERE Cod='W1'"),
                  {{QStringLiteral("f"), xml + QStringLiteral("</Base>")}});
    }
    // A code the station records: the input turns green.
    static void codInregistrat(PaginaHttp& p, const QString& ACod) {
        p.Cod(ACod);
        EXPECT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
                  QStringLiteral("#00ff00"));
    }
    // The server over that layout, and a window to scan (empty when the demo has none left).
    QString pornesteCuForma(std::initializer_list<int> ATipuri) {
        formaInStiva(ATipuri);
        const QString w = fereastraCuTabel();
        porneste(setari(), optiuni());
        return w;
    }
    // A window station 3 has not read, with a station table of its own.
    QString fereastraCuTabel() {
        const QString w = fereastraNecitita(3);
        if (!w.isEmpty())
            tabelPentruFereastra(db(), P(), T("profile"), w);
        return w;
    }
    void marime(PaginaHttp& p, const char* control, int w, int h, const char* ratio) {
        p.Eveniment(QStringLiteral("size"), QLatin1String(control),
                    {{QStringLiteral("width"), QString::number(w)},
                     {QStringLiteral("height"), QString::number(h)},
                     {QStringLiteral("devicePixelRatio"), QLatin1String(ratio)}});
    }
};

TEST_P(WebStationFrames, AScanFillsEveryFrameAndTheEditorsWrite) {
    configureazaFrame(db(), P());
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_TRUE(logat(p));
    // The frames' own texts come with the layout, in the user's language.
    for (const char* c : {"FrameWndCode.lblTitlu", "FrameWndCode.btnOK", "FrameModifText20.btnCiclu",
                          "FrameModifLocatie.btnSalveaza", "FrameUrmarire.btnRefresh_2"})
        EXPECT_FALSE(text(p, c).isEmpty()) << c;

    marime(p, "FrameDocument.UniScrollBox1", 300, 400, "1.5");
    marime(p, "FrameImg1.UniImage1", 200, 150, "1");
    marime(p, "FrameUrmarire.dbgDesenFer", 1000, 300, "1");

    const QString w = fereastraNecitita(3);
    ASSERT_FALSE(w.isEmpty());
    tabelPentruFereastra(db(), P(), T("profile"), w);
    p.Cod(w);
    ASSERT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
              QStringLiteral("#00ff00"));
    EXPECT_TRUE(p.Ultima("message").isEmpty())
        << p.Ultima("message").value(QStringLiteral("text")).toString().toStdString();

    // Picture 1: a JPEG in the box's proportions (a frame of 5 pixels around), served to this
    // session only.
    const QString img1 = actiune(p, "image", "FrameImg1.UniImage1").value(QStringLiteral("file")).toString();
    ASSERT_FALSE(img1.isEmpty());
    const QImage i1 = QImage::fromData(fisier(p, img1));
    ASSERT_FALSE(i1.isNull());
    EXPECT_LE(std::abs((i1.width() - 10) * 150 - (i1.height() - 10) * 200), 200)
        << i1.width() << 'x' << i1.height();
    PaginaHttp alta(web->port());
    ASSERT_EQ(alta.Deschide(), 200);
    int status = 0;
    EXPECT_TRUE(fisier(alta, img1, &status).isEmpty());
    EXPECT_EQ(status, 404);

    // Document 1 of the demo is the window's drawing, a PNG the browser shows.
    const QString doc1 =
        actiune(p, "image", "FrameDocument.UniImage1").value(QStringLiteral("file")).toString();
    ASSERT_FALSE(doc1.isEmpty());
    EXPECT_FALSE(QImage::fromData(fisier(p, doc1)).isNull());
    EXPECT_EQ(actiune(p, "pressed", "FrameDocument").value(QStringLiteral("button")).toInt(), 1);
    EXPECT_FALSE(text(p, "FrameText.UniMemo1").isEmpty());
    EXPECT_TRUE(text(p, "FrameModifText20.Memo1").startsWith(QStringLiteral("T20:")));
    EXPECT_FALSE(actiune(p, "text", "FrameModifLocatie.Memo1").isEmpty());
    EXPECT_FALSE(actiune(p, "text", "FrameWndCode.edtWndCode").isEmpty());
    EXPECT_FALSE(actiune(p, "grid", "FrameTab.dbgTabel").value(QStringLiteral("rows")).toArray().isEmpty());

    // The tracking frame: the element's order with its final column titled by the station, and a
    // drawing of each of its windows, four to a row in a grid 1000 pixels wide.
    const QJsonObject oferte = actiune(p, "grid", "FrameUrmarire.dbgfOferte");
    EXPECT_EQ(oferte.value(QStringLiteral("rows")).toArray().size(), 1);
    QStringList titluri;
    QString culoareFinal;
    for (const QJsonValue& c : oferte.value(QStringLiteral("columns")).toArray()) {
        titluri.append(c.toObject().value(QStringLiteral("title")).toString());
        if (c.toObject()
                .value(QStringLiteral("field"))
                .toString()
                .compare(u"FinalFer6", Qt::CaseInsensitive) == 0)
            culoareFinal = c.toObject().value(QStringLiteral("doneColor")).toString();
    }
    // Cells with nothing left to scan at station 6 take its colour (0x800080: blue, green, red).
    EXPECT_EQ(culoareFinal, QStringLiteral("#800080"));
    // The field's name as the server spells it.
    EXPECT_TRUE(titluri.contains(QStringLiteral("Ambalare și livrare (FinalFer6)"), Qt::CaseInsensitive))
        << titluri.join(u'|').toStdString();
    const QJsonObject desene = actiune(p, "drawings", "FrameUrmarire.dbgDesenFer");
    EXPECT_EQ(desene.value(QStringLiteral("columns")).toInt(), 4);
    EXPECT_EQ(desene.value(QStringLiteral("width")).toInt(), 225);
    const QJsonArray celule = desene.value(QStringLiteral("cells")).toArray();
    ASSERT_FALSE(celule.isEmpty());
    int selectate = 0;
    for (const QJsonValue& c : celule)
        selectate += c.toObject().value(QStringLiteral("selected")).toBool() ? 1 : 0;
    EXPECT_EQ(selectate, 1); // the scanned window
    const QImage d0 =
        QImage::fromData(fisier(p, celule[0].toObject().value(QStringLiteral("file")).toString()));
    EXPECT_EQ(d0.size(), QSize(225, 180));
    EXPECT_FALSE(
        actiune(p, "grid", "FrameUrmarire.dbgPosturiFer").value(QStringLiteral("rows")).toArray().isEmpty());

    // A click on the first drawing shows its window's stations.
    p.Eveniment(QStringLiteral("cellclick"), QStringLiteral("FrameUrmarire.dbgDesenFer"),
                {{QStringLiteral("rec"), QStringLiteral("1")}, {QStringLiteral("col"), QStringLiteral("0")}});
    EXPECT_FALSE(actiune(p, "grid", "FrameUrmarire.dbgPosturiFer").isEmpty());
    EXPECT_TRUE(p.Ultima("message").isEmpty());

    // DOC2: the window's picture, shown 280 CSS pixels wide.
    p.Cod(QStringLiteral("DOC2"));
    const QJsonObject doc2 = actiune(p, "image", "FrameDocument.UniImage1");
    ASSERT_FALSE(doc2.value(QStringLiteral("file")).toString().isEmpty());
    EXPECT_EQ(doc2.value(QStringLiteral("width")).toInt(), 280);
    EXPECT_EQ(actiune(p, "pressed", "FrameDocument").value(QStringLiteral("button")).toInt(), 2);
    const QImage i2 = QImage::fromData(fisier(p, doc2.value(QStringLiteral("file")).toString()));
    ASSERT_FALSE(i2.isNull());
    const int h = doc2.value(QStringLiteral("height")).toInt();
    EXPECT_EQ(h, i2.height() * 280 / i2.width());
    p.Cod(QStringLiteral("PGDOWN"));
    EXPECT_EQ(actiune(p, "scroll", "FrameDocument.UniScrollBox1").value(QStringLiteral("top")).toInt(-1),
              std::max(0, std::min(h - 400, 400 - 30)));
    // A button of the group shows its document; index 9 has none.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameDocument.sbtn9"));
    EXPECT_EQ(actiune(p, "pressed", "FrameDocument").value(QStringLiteral("button")).toInt(), 9);
    EXPECT_TRUE(
        actiune(p, "image", "FrameDocument.UniImage1").value(QStringLiteral("file")).toString().isEmpty());

    // The editors: the location and Text 20 are written for the element, blanks around the
    // window code are dropped; the next scan of the window shows them.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameModifLocatie.btnSalveaza"),
                {{QStringLiteral("text"), QStringLiteral("Raft B7")}});
    EXPECT_TRUE(p.Ultima("message").isEmpty())
        << p.Ultima("message").value(QStringLiteral("text")).toString().toStdString();
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameModifText20.btnOferta"),
                {{QStringLiteral("text"), QStringLiteral("Vopsit special")}});
    EXPECT_TRUE(p.Ultima("message").isEmpty())
        << p.Ultima("message").value(QStringLiteral("text")).toString().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Locatie FROM ") + T("ferestre") +
                              QStringLiteral(" WHERE CodBare=:c"),
                          {{QStringLiteral("c"), w}})
                  .toString(),
              QStringLiteral("Raft B7"));
    p.Cod(w);
    EXPECT_EQ(text(p, "FrameModifLocatie.Memo1"), QStringLiteral("Raft B7"));
    EXPECT_EQ(text(p, "FrameModifText20.Memo1"), QStringLiteral("Vopsit special"));

    // An unknown code clears the frames.
    p.Cod(QStringLiteral("ZZ99999999"));
    EXPECT_TRUE(text(p, "FrameText.UniMemo1").isEmpty());
    EXPECT_TRUE(text(p, "FrameModifLocatie.Memo1").isEmpty());
    EXPECT_EQ(actiune(p, "grid", "FrameTab.dbgTabel").value(QStringLiteral("columns")).toArray().size(), 0);
}

TEST_P(WebStationFrames, EditorsWithoutAnElementWriteNothing) {
    configureazaFrame(db(), P());
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_TRUE(logat(p));
    const int inainte = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                                    QStringLiteral(" WHERE Locatie='Raft X'"))
                            .toInt();
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameModifLocatie.btnSalveaza"),
                {{QStringLiteral("text"), QStringLiteral("Raft X")}});
    EXPECT_FALSE(p.Ultima("message").isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                          QStringLiteral(" WHERE Locatie='Raft X'"))
                  .toInt(),
              inainte);
    // A window code typed with blanks around it is kept without them.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameWndCode.btnOK"),
                {{QStringLiteral("text"), QStringLiteral("  NFC-42  ")}});
    EXPECT_FALSE(actiune(p, "text", "FrameWndCode.edtWndCode").isEmpty());
    EXPECT_FALSE(actiune(p, "text", "FrameWndCode.edtWndCode")
                     .value(QStringLiteral("text"))
                     .toString()
                     .contains(u' '));
}

TEST_P(WebStationFrames, TheDefaultLayoutsBufferMarksTheSelectedWindowAsReadHere) {
    // Station 3 follows the windows station 2 has read: the buffer between them.
    db().exec(
        QStringLiteral("UPDATE ") + P() +
        QStringLiteral("ConfigClient SET Forma=NULL, Post=3, BufferFerIntrePosturi_NrPost=2 WHERE Cod='W1'"));
    const QString w = fereastraNecitita(3);
    ASSERT_FALSE(w.isEmpty());
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET Post2='ana', Post2Data=:d WHERE Post3='NO' AND CodBare<>:c"),
              {{QStringLiteral("d"), QDateTime::currentDateTime()}, {QStringLiteral("c"), w}});
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_TRUE(logat(p));
    EXPECT_FALSE(text(p, "FrameTabBuffer.btnMarcheaza").isEmpty());
    p.Cod(w);
    const QJsonArray randuri =
        actiune(p, "grid", "FrameTabBuffer.dbgTabBuffer").value(QStringLiteral("rows")).toArray();
    ASSERT_GE(randuri.size(), 2);
    // The second row, as the worker selected it in the page (field names as the server spells them).
    const auto camp = [](const QJsonObject& o, const char* nume) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().compare(QLatin1String(nume), Qt::CaseInsensitive) == 0)
                return it.value().toVariant();
        return QVariant();
    };
    const QJsonObject rand = randuri[1].toObject();
    const SqlParams cheie{{QStringLiteral("i"), camp(rand, "IDUnicOferta").toString()},
                          {QStringLiteral("c"), camp(rand, "CodUnicElement").toInt()}};
    const QString unde = QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=:c");
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT Post3 FROM ") + T("ferestre") + unde, cheie).toString(),
              QStringLiteral("NO"));
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameTabBuffer.btnMarcheaza"),
                {{QStringLiteral("row"), QStringLiteral("1")}});
    EXPECT_TRUE(p.Ultima("message").isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Post3 FROM ") + T("ferestre") + unde, cheie).toString(),
              QStringLiteral("auto"));
    EXPECT_EQ(
        actiune(p, "grid", "FrameTabBuffer.dbgTabBuffer").value(QStringLiteral("rows")).toArray().size(),
        randuri.size() - 1);
    // No row selected marks nothing.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameTabBuffer.btnMarcheaza"),
                {{QStringLiteral("row"), QStringLiteral("-1")}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                          QStringLiteral(" WHERE Post3='auto'"))
                  .toInt(),
              1);
}

TEST_P(WebStationFrames, APictureThatCannotBeWrittenDoesNotStopTheReading) {
    configureazaFrame(db(), P());
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_TRUE(logat(p));
    marime(p, "FrameImg1.UniImage1", 200, 150, "1");
    // The session's folder is gone (a full or cleaned disk): no picture can be written.
    for (const QString& d :
         QDir(prog.filePath(QStringLiteral("temp"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ASSERT_TRUE(QDir(prog.filePath(QStringLiteral("temp/") + d)).removeRecursively());
    const QString w = fereastraNecitita(3);
    ASSERT_FALSE(w.isEmpty());
    p.Cod(w);
    EXPECT_FALSE(p.Ultima("message").isEmpty());
    EXPECT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
              QStringLiteral("#00ff00"));
    EXPECT_EQ(citiri(w, 3, QStringLiteral("ion")), 1);
    // The frames after the picture were still filled.
    EXPECT_FALSE(text(p, "FrameText.UniMemo1").isEmpty());
}

TEST_P(WebStationFrames, TheOtherFramesAnswerAScan) {
    // Pictures 2 to 5, the glazing, three-accessories, remaining-windows and counters tables, the
    // questionnaire and the tracking frame's filters.
    const QString w = pornesteCuForma({3, 5, 15, 7, 8, 12, 11});
    ASSERT_FALSE(w.isEmpty());
    PaginaHttp p(web->port());
    ASSERT_TRUE(logat(p));
    codInregistrat(p, w);
    EXPECT_TRUE(p.Ultima("message").isEmpty());
    // Picture 2 is chosen; a button chooses another.
    EXPECT_EQ(actiune(p, "pressed", "FrameImg2").value(QStringLiteral("button")).toInt(), 1);
    EXPECT_FALSE(actiune(p, "image", "FrameImg2.UniImage1").isEmpty());
    p.Eveniment(QStringLiteral("click"), QStringLiteral("FrameImg2.sbtn4"));
    EXPECT_EQ(actiune(p, "pressed", "FrameImg2").value(QStringLiteral("button")).toInt(), 3);
    p.Cod(w);
    EXPECT_FALSE(
        actiune(p, "grid", "FrameTab3Acc.dbgTabel").value(QStringLiteral("rows")).toArray().isEmpty());
    EXPECT_FALSE(actiune(p, "grid", "FrameTabTermFer.dbgTabel").isEmpty());
    EXPECT_FALSE(actiune(p, "grid", "FrameTabFerRamase.dbgTabFerRamase")
                     .value(QStringLiteral("rows"))
                     .toArray()
                     .isEmpty());
    EXPECT_FALSE(actiune(p, "grid", "FrameTabContorCitiri.dbgTabContorCitiri")
                     .value(QStringLiteral("rows"))
                     .toArray()
                     .isEmpty());

    // The cycle box: a number switches the period and the date off, anything else is no filter.
    struct Ciclu {
        const char* text;
        bool activ;
    } cicluri[] = {{"abc", true}, {"12", false}, {"", true}};
    for (const Ciclu& c : cicluri) {
        p.Eveniment(QStringLiteral("change"), QStringLiteral("FrameUrmarire.edtCodCicluProd"),
                    {{QStringLiteral("value"), QLatin1String(c.text)}});
        EXPECT_EQ(
            actiune(p, "enabled", "FrameUrmarire.dtpDataProductie").value(QStringLiteral("enabled")).toBool(),
            c.activ)
            << c.text;
    }
    // A cycle no order has: Enter reloads, and no window is drawn.
    p.Eveniment(QStringLiteral("enter"), QStringLiteral("FrameUrmarire.edtCodCicluProd"),
                {{QStringLiteral("value"), QStringLiteral("999999")}});
    EXPECT_TRUE(actiune(p, "drawings", "FrameUrmarire.dbgDesenFer")
                    .value(QStringLiteral("cells"))
                    .toArray()
                    .isEmpty());
    EXPECT_TRUE(p.Ultima("message").isEmpty());
}

TEST_P(WebStationFrames, AClickedColumnOrdersTheTableOnTheServerAndForTheNextElement) {
    // The station table, the glazing, the three accessories, the remaining windows and the counters.
    const QString w = pornesteCuForma({4, 5, 15, 7, 8});
    ASSERT_FALSE(w.isEmpty());
    PaginaHttp p(web->port());
    ASSERT_TRUE(logat(p));
    codInregistrat(p, w);
    // The remaining windows are listed from the second code of the session on.
    p.Cod(w);
    const QString w2 = fereastraCuTabel();
    ASSERT_FALSE(w2.isEmpty());

    // The first numeric column of a grid, and whether its rows come in its ascending order.
    const auto numeric = [](const QJsonObject& g) {
        const QJsonArray r = g.value(QStringLiteral("rows")).toArray();
        for (const QJsonValue& c : g.value(QStringLiteral("columns")).toArray()) {
            const QString f = c.toObject().value(QStringLiteral("field")).toString();
            if (!r.isEmpty() && r.first().toObject().value(f).isDouble())
                return f;
        }
        return QString();
    };
    const auto ordonat = [](const QJsonObject& g, const QString& f) {
        const QJsonArray r = g.value(QStringLiteral("rows")).toArray();
        for (qsizetype i = 1; i < r.size(); ++i)
            if (r[i].toObject().value(f).toDouble() < r[i - 1].toObject().value(f).toDouble())
                return false;
        return true;
    };
    struct Case {
        const char* grila;
        bool sortabil;
    } cases[] = {
        {"FrameTab.dbgTabel", true},
        {"FrameTabTermFer.dbgTabel", true},
        {"FrameTab3Acc.dbgTabel", false},
        {"FrameTabFerRamase.dbgTabFerRamase", true},
        {"FrameTabContorCitiri.dbgTabContorCitiri", true},
    };
    // Each event's answer holds only what it changed: the grids the scan sent are kept first.
    QMap<QString, QJsonObject> dupaCod;
    for (const Case& c : cases)
        dupaCod.insert(QLatin1String(c.grila), actiune(p, "grid", c.grila));
    QMap<QString, QString> sortate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grila);
        const QJsonObject g = dupaCod.value(QLatin1String(c.grila));
        EXPECT_EQ(g.value(QStringLiteral("sortable")).toBool(), c.sortabil);
        const QString f = numeric(g);
        ASSERT_FALSE(f.isEmpty()) << QJsonDocument(g).toJson().toStdString();
        p.Eveniment(QStringLiteral("sort"), QLatin1String(c.grila), {{QStringLiteral("field"), f}});
        const QJsonObject dupa = actiune(p, "grid", c.grila);
        EXPECT_EQ(dupa.isEmpty(), !c.sortabil);
        if (!c.sortabil)
            continue;
        EXPECT_EQ(dupa.value(QStringLiteral("sort")).toArray(), QJsonArray{f});
        EXPECT_TRUE(ordonat(dupa, f));
        sortate.insert(QLatin1String(c.grila), f);
    }
    // A field the table does not have changes nothing.
    p.Eveniment(QStringLiteral("sort"), QStringLiteral("FrameTab.dbgTabel"),
                {{QStringLiteral("field"), QStringLiteral("NoSuchField")}});
    EXPECT_TRUE(actiune(p, "grid", "FrameTab.dbgTabel").isEmpty());
    EXPECT_TRUE(p.Ultima("message").isEmpty());

    p.Cod(w2);
    for (auto it = sortate.cbegin(); it != sortate.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonObject g = p.Ultima("grid", it.key());
        ASSERT_FALSE(g.isEmpty());
        EXPECT_EQ(g.value(QStringLiteral("sort")).toArray(), QJsonArray{it.value()});
        EXPECT_TRUE(ordonat(g, it.value()));
    }
}

TEST_P(WebStationFrames, OptimisationReportIsAFreshFileOfItsSessionOnly) {
    db().exec(QStringLiteral("UPDATE ") + P() +
                  QStringLiteral("ConfigClient SET Forma=:f, Post=3 WHERE Cod='W1'"),
              {{QStringLiteral("f"),
                QStringLiteral("<Base ID=\"1\"><SidePanel Region=\"west\" Width=\"50%\" ID=\"2\" "
                               "PanelType=\"16\"/><CenterPanel Region=\"center\" ID=\"3\" "
                               "PanelType=\"9\"/></Base>")}});
    const QString w = fereastraNecitita(3);
    ASSERT_FALSE(w.isEmpty());
    // The window's cutting file and optimisation, with this month's report.
    const DbResult r = db().query(QStringLiteral("SELECT NrFisierCNC, NrOpti FROM ") + T("profile") +
                                      QStringLiteral(" WHERE CodBare=:c"),
                                  {{QStringLiteral("c"), w}});
    ASSERT_EQ(r.rowCount(), 1);
    schema::CreateReport cr;
    const QDate azi = QDate::currentDate();
    creator->ensureTable(*schema::findTable(QStringLiteral("Optimizari"), 5), azi.year(), azi.month(), cr);
    const QByteArray pdf("%PDF-1.4 raport");
    db().exec(QStringLiteral("INSERT INTO ") + creator->target().prefix(schema::SchemaDatabase::Main) +
                  QStringLiteral("Optimizari_%1_%2 (NrOpti, NrFisierCNC, Opti_NDR) VALUES (:o, :f, :z)")
                      .arg(azi.year())
                      .arg(azi.month(), 2, 10, QLatin1Char('0')),
              {{QStringLiteral("o"), r.value(0, u"NrOpti")},
               {QStringLiteral("f"), r.value(0, u"NrFisierCNC")},
               {QStringLiteral("z"), writeSingleEntryZip(QStringLiteral("r.pdf"), pdf)}});
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_TRUE(logat(p));
    QStringList versiuni;
    for (int i = 0; i < 2; ++i) {
        p.Cod(w);
        const QJsonObject a = actiune(p, "pdf", "FrameRaportOpti.uURLfOptiPDF");
        ASSERT_EQ(a.value(QStringLiteral("file")).toString(), QStringLiteral("Opti.pdf"));
        versiuni.append(a.value(QStringLiteral("version")).toString());
        EXPECT_EQ(fisier(p, QStringLiteral("Opti.pdf")), pdf);
    }
    // Each report has a version of its own, so the browser never shows an old copy.
    EXPECT_NE(versiuni[0], versiuni[1]);
    PaginaHttp alta(web->port());
    ASSERT_EQ(alta.Deschide(), 200);
    int status = 0;
    EXPECT_TRUE(fisier(alta, QStringLiteral("Opti.pdf"), &status).isEmpty());
    EXPECT_EQ(status, 404);
    // An unknown code clears the frame.
    p.Cod(QStringLiteral("ZZ99999999"));
    EXPECT_TRUE(
        actiune(p, "pdf", "FrameRaportOpti.uURLfOptiPDF").value(QStringLiteral("file")).toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servers, WebStationFrames, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr::test
