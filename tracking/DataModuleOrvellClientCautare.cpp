// Element lookup: the scanned code in the yearly code tables, the element behind it (window,
// accessory or glazing unit) with the station's documents, and the station's blocks.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "tracking/CampuriRand.h"
#include "translation/TZRTrsEngineV2.h"

namespace zr {

namespace {

constexpr int kAniInUrma = 10;

QString post(int n) {
    return QStringLiteral("Post") + QString::number(n);
}

// The numbers of a station list that are positive integers; anything else never reaches SQL.
QList<int> numere(const QStringList& ALista) {
    QList<int> l;
    for (const QString& s : ALista) {
        const std::optional<int> n = readInt32(QStringView(s).trimmed());
        if (n && *n > 0)
            l.append(*n);
    }
    return l;
}

// Opens the rows of a found table that the condition names; a table without such rows is
// forgotten, so later commands do not act on it.
bool deschideRanduri(TZRQuery& q, QString& tabel, const TDataModuleOrvellClient::TComandaSQL& c) {
    q.ClearSQL();
    q.SQL() << QStringLiteral("SELECT * FROM ") + tabel << QStringLiteral("WHERE ") + c.Where;
    q.Params() = c.Params;
    q.Open();
    if (q.IsEmpty()) {
        tabel.clear();
        q.Close();
        return false;
    }
    return true;
}

// The station's column of the first row the condition names; empty when there is none.
QString starePost(DbConnection& db, const QString& tabel, int nrPost,
                  const TDataModuleOrvellClient::TComandaSQL& c) {
    const DbResult r = db.query(QStringLiteral("SELECT IDUnicOferta, ") + post(nrPost) +
                                    QStringLiteral(" FROM ") + tabel + QStringLiteral(" WHERE ") + c.Where,
                                c.Params);
    if (r.rowCount() == 0)
        return QString();
    const QVariant v = r.rows[0][1];
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString TDataModuleOrvellClient::TComandaSQL::Text() const {
    if (Tabel.isEmpty())
        return QString();
    return QStringLiteral("UPDATE ") + Tabel + QStringLiteral(" SET ") + Set + QStringLiteral("\r\nWHERE ") +
           Where;
}

SqlParams TDataModuleOrvellClient::TComandaSQL::TotiParametrii() const {
    SqlParams p = Params;
    for (const QString& n : ParamsSet.names())
        p.set(n, *ParamsSet.find(n));
    return p;
}

QString TDataModuleOrvellClient::NumeTabelAnGasit(const QString& ABaza) const {
    return ABaza + FGasitProfile.right(5);
}

void TDataModuleOrvellClient::ReseteazaCodBareGasit() {
    FCodBare.clear();
    for (QString* s : {&FGasitOferte, &FGasitFerestre, &FGasitFerestre2, &FGasitRame, &FGasitProfileUnice,
                       &FGasitAccesorii, &FGasitAccesorii2, &FGasitTermopane, &FGasitProfile, &FGasitProfile2,
                       &FGasitFerAccTerm})
        s->clear();
}

QString TDataModuleOrvellClient::TabelDinRand(const QString& ANume) {
    const QString nume = ANume.trimmed();
    if (nume.isEmpty())
        return QString();
    const QString tabel = FZRConn->SQL_DB_Orvell() + nume;
    // The name comes from a data row: it reaches SQL only as a known table of the product. A
    // table the export made since the list was read is looked for in a fresh list.
    if (!EsteIdentificatorSimplu(nume) ||
        (!FZRConn->TableExists_Orvell(tabel, false) && !FZRConn->TableExists_Orvell(tabel, true)))
        throw EDatabaseError(
            QStringLiteral("The documents table %1 named by the element's row is not a table "
                           "of the product database")
                .arg(nume));
    return tabel;
}

QString TDataModuleOrvellClient::ValoareProfil(const char16_t* AColoana) {
    return areRand(*FuqProfil) ? textCamp(*FuqProfil, QStringView(AColoana)) : QString();
}

QVariant TDataModuleOrvellClient::ValoareProfilInt(const char16_t* AColoana) {
    if (!areRand(*FuqProfil))
        return QVariant();
    Field* f = FuqProfil->FindField(QStringView(AColoana));
    return f && !f->IsNull() ? QVariant(f->AsInteger()) : QVariant();
}

QString TDataModuleOrvellClient::SqlProfilGasit(const QString& AProfile, const QString& AProfile2,
                                                const TPost& APost) {
    QStringList c;
    for (const char* n : {"IDUnicOferta", "CodUnicElement", "NrRama", "NrFisierCNC", "NrOpti", "NrUnicProfil",
                          "IDUnicProfil", "CodBare"})
        c.append(QStringLiteral("A.") + QLatin1String(n));
    if (!AProfile2.isEmpty()) {
        for (int t : numere(APost.SListTextePr))
            c.append(QStringLiteral("B.Text%1").arg(t));
        for (int i : numere(APost.SListImgPr))
            c.append(QStringLiteral("B.Img%1").arg(i));
        const QList<int> tab = numere(APost.SListTabPr);
        for (int k : tab)
            c.append(QStringLiteral("B.Tab%1").arg(k));
        if (!tab.contains(10))
            c.append(QStringLiteral("B.Tab10"));
    }
    QString s = QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QStringLiteral("\r\nFROM ") +
                AProfile + QStringLiteral(" AS A");
    // A code whose documents row is missing still finds its element.
    if (!AProfile2.isEmpty())
        s += QStringLiteral("\r\nLEFT OUTER JOIN ") + AProfile2 +
             QStringLiteral(" AS B ON A.CodBare=B.CodBare");
    return s + QStringLiteral("\r\nWHERE A.CodBare=:CodBare");
}

bool TDataModuleOrvellClient::CautaCodBare(const QString& sCodBare) {
    if (CautaCodBareExact(sCodBare))
        return true;
    if (sCodBare.size() > 15)
        return CautaCodBareExact(sCodBare.left(12));
    return false;
}

bool TDataModuleOrvellClient::CautaCodBareExact(const QString& sCodBare) {
    ReseteazaCodBareGasit();
    FCodBare = sCodBare;
    FCitireBlocataPeUtilizator = false;
    FuqProfil->Close();

    // This year first: the usual case costs one indexed lookup.
    QDateTime d = DataDePeServer();
    QString tabel;
    DbResult r;
    for (int i = 0; i <= kAniInUrma; ++i, d = d.addMonths(-12)) {
        const QString t = NumeTabelProfile(d);
        if (!FZRConn->TableExists_Orvell(t, false))
            continue;
        r = FZRConn->ucDL().query(QStringLiteral("SELECT IDUnicOferta, NumeFisProfile2 FROM ") + t +
                                      QStringLiteral(" WHERE CodBare=:1"),
                                  {{QStringLiteral("1"), sCodBare}});
        if (r.rowCount() > 0) {
            tabel = t;
            break;
        }
    }
    if (tabel.isEmpty())
        return false;

    FGasitProfile = tabel;
    const QVariant doc = r.value(0, u"NumeFisProfile2");
    FGasitProfile2 = TabelDinRand(doc.isNull() ? QString() : doc.toString());
    const TZROrvellTableNames& n = FZRConn->TblNames();
    FGasitFerestre = NumeTabelAnGasit(n.ferestre);
    FGasitRame = NumeTabelAnGasit(n.rame);
    FGasitProfileUnice = NumeTabelAnGasit(n.profileunice);
    FGasitAccesorii = NumeTabelAnGasit(n.accesorii);
    FGasitTermopane = NumeTabelAnGasit(n.termopane);
    FGasitOferte = NumeTabelAnGasit(QStringLiteral("Oferte"));

    TZRQuery& q = *FuqProfil;
    q.ClearSQL();
    q.SQL().append(SqlProfilGasit(FGasitProfile, FGasitProfile2, Post));
    q.Params().set(QStringLiteral("CodBare"), sCodBare);
    q.Open();
    return true;
}

TDataModuleOrvellClient::TComandaSQL TDataModuleOrvellClient::ConditieProfileUniceDinProfile() {
    TComandaSQL c;
    c.Where = QStringLiteral("IDUnicOferta=:IDUnicOferta\r\nAND CodUnicElement=:CodUnicElement\r\nAND "
                             "IDUnicProfil=:IDUnicProfil");
    const QVariant profil = ValoareProfilInt(u"IDUnicProfil");
    c.Params.set(QStringLiteral("IDUnicOferta"), ValoareProfil(u"IDUnicOferta"));
    c.Params.set(QStringLiteral("CodUnicElement"), ValoareProfilInt(u"CodUnicElement"));
    c.Params.set(QStringLiteral("IDUnicProfil"), profil.isNull() ? QVariant(0) : profil);
    return c;
}

TDataModuleOrvellClient::TComandaSQL TDataModuleOrvellClient::ConditieRameDinProfile(bool AToateRamele) {
    TComandaSQL c;
    c.Where = QStringLiteral("IDUnicOferta=:IDUnicOferta\r\nAND CodUnicElement=:CodUnicElement");
    c.Params.set(QStringLiteral("IDUnicOferta"), ValoareProfil(u"IDUnicOferta"));
    c.Params.set(QStringLiteral("CodUnicElement"), ValoareProfilInt(u"CodUnicElement"));
    if (!AToateRamele) {
        const QVariant rama = ValoareProfilInt(u"NrRama");
        c.Where += QStringLiteral("\r\nAND NrRama=:NrRama");
        c.Params.set(QStringLiteral("NrRama"), rama.isNull() ? QVariant(0) : rama);
    }
    return c;
}

bool TDataModuleOrvellClient::CautaProfileUnice() {
    return !FGasitProfileUnice.isEmpty() &&
           deschideRanduri(*FuqProfileUnice, FGasitProfileUnice, ConditieProfileUniceDinProfile());
}

bool TDataModuleOrvellClient::CautaRame(bool AToateRamele) {
    return !FGasitRame.isEmpty() &&
           deschideRanduri(*FuqRame, FGasitRame, ConditieRameDinProfile(AToateRamele));
}

bool TDataModuleOrvellClient::FerAccTerm_EsteDefect() {
    return !FuqFerAccTerm->FieldByName(u"Defect_user")->AsString().isEmpty();
}

bool TDataModuleOrvellClient::ProfileUnice_EsteDefect() {
    return !FuqProfileUnice->FieldByName(u"Defect_user")->AsString().isEmpty();
}

QString TDataModuleOrvellClient::StarePostRama() {
    if (FGasitRame.isEmpty() || !FZRConn->TableExists_Orvell(FGasitRame, false))
        return QString();
    return starePost(FZRConn->ucDL(), FGasitRame, FNrPost, ConditieRameDinProfile(false));
}

QString TDataModuleOrvellClient::StarePostProfilUnic() {
    // The unique profile is named by its order, element and profile identifier, as recording
    // and cancelling name it; a bar without a profile identifier has no state.
    if (FGasitProfileUnice.isEmpty() || ValoareProfilInt(u"IDUnicProfil").isNull() ||
        !FZRConn->TableExists_Orvell(FGasitProfileUnice, false))
        return QString();
    return starePost(FZRConn->ucDL(), FGasitProfileUnice, FNrPost, ConditieProfileUniceDinProfile());
}

bool TDataModuleOrvellClient::CautaFerestreAccesoriiSauTermopane() {
    if (FNrPost == 0)
        throw EDoNotSendException(
            FTrsEngV2->TranslateText(QStringLiteral("Trebuie setat numarul postului!")));
    if (FGasitProfile.isEmpty())
        return false;
    CautaProfileUnice();
    const QString F = FGasitFerestre;
    const QString G = FGasitTermopane;
    const QString id = ValoareProfil(u"IDUnicOferta");
    const QVariant cod = ValoareProfilInt(u"CodUnicElement");
    TZRQuery& q = *FuqFerAccTerm;

    if (FCodBare.startsWith(u'T') || (FCodBare.size() >= 13 && FCodBare.size() <= 15)) {
        // A glazing unit.
        FGasitFerestre.clear();
        FGasitAccesorii.clear();
        FGasitRame.clear();
        FGasitProfileUnice.clear();
        q.ClearSQL();
        q.SQL().append(QStringLiteral("SELECT * FROM ") + G + QStringLiteral(" WHERE CodBare=:CodBare"));
        q.Params().set(QStringLiteral("CodBare"), FCodBare);
        q.Open();
        if (q.IsEmpty()) {
            q.Close();
            FGasitTermopane.clear();
            FGasitFerAccTerm.clear();
            return false;
        }
        FGasitFerAccTerm = G;
    } else {
        FGasitTermopane.clear();
        const DbResult r =
            FZRConn->ucDL().query(QStringLiteral("SELECT NumeFisFerestre2 FROM ") + F +
                                      QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod"),
                                  {{QStringLiteral("Id"), id}, {QStringLiteral("Cod"), cod}});
        if (r.rowCount() > 0) {
            // A window or door.
            FGasitFerAccTerm = F;
            FGasitFerestre2 = TabelDinRand(r.rows[0][0].toString());
            FGasitAccesorii.clear();
        } else {
            // An accessory; a code ending in "ACC0" stands for every accessory of the order.
            FGasitFerestre.clear();
            FGasitFerestre2.clear();
            FGasitRame.clear();
            q.ClearSQL();
            q.SQL() << QStringLiteral("SELECT *") << QStringLiteral("FROM ") + FGasitAccesorii
                    << QStringLiteral("WHERE IDUnicOferta=:Id");
            q.Params().set(QStringLiteral("Id"), id);
            if (!FCodBare.endsWith(QLatin1String("ACC0"))) {
                q.SQL().append(QStringLiteral("  AND CodUnicElement=:Cod"));
                q.Params().set(QStringLiteral("Cod"), cod);
            }
            q.Open();
            if (q.IsEmpty()) {
                q.Close();
                FGasitAccesorii.clear();
                FGasitFerAccTerm.clear();
                FGasitFerestre2.clear();
                return false;
            }
            FGasitFerAccTerm = FGasitAccesorii;
            FGasitAccesorii2 = TabelDinRand(textCamp(q, u"NumeFisAccesorii2"));
            FGasitFerestre2.clear();
        }
    }
    IncarcaDocumenteElement();
    if (!AplicaBlocari())
        return false;
    if (FerAccTerm_EsteDefect()) {
        const QDateTime d = FuqFerAccTerm->FieldByName(u"Defect_data")->IsNull()
                                ? QDateTime()
                                : FuqFerAccTerm->FieldByName(u"Defect_data")->AsDateTime();
        const RegionalSettings& rs = RegionalSettings::current();
        QString data;
        if (d.isValid()) {
            data = d.date().toString(rs.shortDateFormat);
            if (d.time() != QTime(0, 0))
                data += u' ' + d.time().toString(rs.longTimeFormat);
        }
        pnlMesajMare.Text = TS().rsDEFECT + QStringLiteral(" - ") + textCamp(*FuqFerAccTerm, u"Defect_user") +
                            QStringLiteral(" - ") + data + QStringLiteral(" - ") +
                            textCamp(*FuqFerAccTerm, u"Defect_info");
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = true;
    }
    return true;
}

void TDataModuleOrvellClient::IncarcaDocumenteElement() {
    const QString F = NumeTabelAnGasit(FZRConn->TblNames().ferestre);
    const QString G = NumeTabelAnGasit(FZRConn->TblNames().termopane);
    const QString id = ValoareProfil(u"IDUnicOferta");
    const QVariant cod = ValoareProfilInt(u"CodUnicElement");
    const QList<int> docFer = numere(Post.SListDocFer), texteFer = numere(Post.SListTexteFer),
                     docAcc = numere(Post.SListDocAcc), texteAcc = numere(Post.SListTexteAcc),
                     docTerm = numere(Post.SListDocTerm);
    const bool cuFer = !docFer.isEmpty() || !texteFer.isEmpty();
    TZRQuery& q = *FuqFerAccTerm;
    const auto documenteFereastra = [&](const QVariant& codFereastra) {
        if (!cuFer)
            return QString();
        const DbResult r =
            FZRConn->ucDL().query(QStringLiteral("SELECT NumeFisFerestre2 FROM ") + F +
                                      QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod"),
                                  {{QStringLiteral("Id"), id}, {QStringLiteral("Cod"), codFereastra}});
        return r.rowCount() > 0 ? TabelDinRand(r.rows[0][0].toString()) : QString();
    };
    // The window's documents and texts for an accessory or a glazing unit: its documents table
    // joined as Fer2 on the column of A that names the window.
    const auto coloaneFer2 = [&](QStringList& s) {
        if (FGasitFerestre2.isEmpty())
            return;
        for (int d : docFer)
            s.append(QStringLiteral(", Fer2.Doc%1").arg(d));
        for (int t : texteFer)
            s.append(QStringLiteral(", Fer2.Text%1").arg(t));
    };
    const auto joinFer2 = [&](QStringList& s, const QString& coloanaFereastra) {
        if (!FGasitFerestre2.isEmpty())
            s.append(QStringLiteral("LEFT OUTER JOIN ") + FGasitFerestre2 +
                     QStringLiteral(" AS Fer2 ON A.IDUnicOferta=Fer2.IDUnicOferta AND A.") +
                     coloanaFereastra + QStringLiteral("=Fer2.CodUnicElement"));
    };

    if (!FGasitFerestre.isEmpty()) {
        QString s = QStringLiteral("SELECT A.*");
        if (!FGasitFerestre2.isEmpty()) {
            s += QStringLiteral(", B.Img1 AS Img1Baza");
            for (int d : docFer)
                s += QStringLiteral(",B.Doc%1").arg(d);
            for (int t : texteFer)
                s += QStringLiteral(",B.Text%1").arg(t);
        }
        // The answers' columns come with A.*; naming them again would give the row two of each.
        s += QStringLiteral(" FROM ") + FGasitFerestre + QStringLiteral(" AS A");
        if (!FGasitFerestre2.isEmpty())
            s += QStringLiteral(" LEFT OUTER JOIN ") + FGasitFerestre2 +
                 QStringLiteral(
                     " AS B ON A.IDUnicOferta=B.IDUnicOferta AND A.CodUnicElement=B.CodUnicElement");
        s += QStringLiteral(" WHERE A.IDUnicOferta=:Id AND A.CodUnicElement=:Cod");
        q.ClearSQL();
        q.SQL().append(s);
        q.Params().set(QStringLiteral("Id"), id);
        q.Params().set(QStringLiteral("Cod"), cod);
        q.Open();
        TZRQuery& t = *FuqTermFer;
        t.ClearSQL();
        t.SQL().append(QStringLiteral("SELECT Locatie, Denumire, CodBare, NrTermopan FROM ") + G +
                       QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod"));
        t.Params().set(QStringLiteral("Id"), id);
        t.Params().set(QStringLiteral("Cod"), cod);
        t.Open();
        BufferFerIntrePosturi_Refresh();
    } else if (!FGasitAccesorii.isEmpty()) {
        if (!cuFer && docAcc.isEmpty() && texteAcc.isEmpty())
            return;
        FGasitFerestre2 = documenteFereastra(q.FieldByName(u"CodUnicElementFereastra")->Value());
        if (docAcc.isEmpty() && texteAcc.isEmpty())
            FGasitAccesorii2.clear();
        QStringList s{QStringLiteral("SELECT A.*")};
        coloaneFer2(s);
        if (!FGasitAccesorii2.isEmpty()) {
            s.append(QStringLiteral(", Acc2.Img1 AS Img1Baza"));
            for (int d : docAcc)
                s.append(QStringLiteral(", Acc2.Doc%1 AS Doc%1Acc").arg(d));
            for (int t : texteAcc)
                s.append(QStringLiteral(", Acc2.Text%1 AS Text%1Acc").arg(t));
        }
        s.append(QStringLiteral("FROM ") + FGasitAccesorii + QStringLiteral(" AS A"));
        joinFer2(s, QStringLiteral("CodUnicElementFereastra"));
        if (!FGasitAccesorii2.isEmpty())
            s.append(QStringLiteral("LEFT OUTER JOIN ") + FGasitAccesorii2 +
                     QStringLiteral(" AS Acc2 ON A.IDUnicOferta=Acc2.IDUnicOferta AND "
                                    "A.CodUnicElement=Acc2.CodUnicElement"));
        s << QStringLiteral("WHERE A.IDUnicOferta=:Id") << QStringLiteral("AND A.CodUnicElement=:Cod");
        q.ClearSQL();
        q.SQL() = s;
        q.Params().set(QStringLiteral("Id"), id);
        q.Params().set(QStringLiteral("Cod"), cod);
        q.Open();
    } else if (!FGasitTermopane.isEmpty()) {
        if (!cuFer && docTerm.isEmpty())
            return;
        FGasitFerestre2 = documenteFereastra(q.FieldByName(u"CodUnicElement")->Value());
        if (FGasitFerestre2.isEmpty() && docTerm.isEmpty())
            return;
        QStringList s{QStringLiteral("SELECT A.*")};
        coloaneFer2(s);
        const bool cuPr2 = !docTerm.isEmpty() && !FGasitProfile2.isEmpty();
        if (cuPr2)
            for (int d : docTerm)
                s.append(QStringLiteral(", Pr2.Doc%1 AS Doc%1Term").arg(d));
        s.append(QStringLiteral("FROM ") + G + QStringLiteral(" AS A"));
        joinFer2(s, QStringLiteral("CodUnicElement"));
        if (cuPr2)
            s.append(QStringLiteral("LEFT OUTER JOIN ") + FGasitProfile2 +
                     QStringLiteral(" AS Pr2 ON A.CodBare=Pr2.CodBare"));
        s.append(QStringLiteral("WHERE A.CodBare=:CodBare"));
        q.ClearSQL();
        q.SQL() = s;
        q.Params().set(QStringLiteral("CodBare"), FCodBare);
        q.Open();
    }
}

bool TDataModuleOrvellClient::AplicaBlocari() {
    if (!(Post.swBlocarePeUtilizator || Post.swBlocareReScanare) || EsteUtilizatorInfoSauAdmin())
        return true;
    QString S;
    if (Post.TipCitiri == TTipCitiri::Rame)
        S = StarePostRama();
    else if (Post.TipCitiri == TTipCitiri::ProfileUnice)
        S = StarePostProfilUnic();
    else
        S = textCamp(*FuqFerAccTerm, post(FNrPost));
    pnlMesajMare.Visible = false;
    if (S.isEmpty() || S == QLatin1String("NO"))
        return true;
    if (Post.swBlocareReScanare && !FerAccTerm_EsteDefect()) {
        Apeleaza(Proc_ReseteazaAfisari);
        pnlMesajMare.Text = Format(TS().rsRescanareBlocataScanatAnteriorDeX, {S});
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = false;
        FCitireBlocataPeUtilizator = true;
        return false;
    }
    if (Post.swBlocarePeUtilizator && !sameTextAscii(S, FZRConn->UserNameOrvell())) {
        FCitireBlocataPeUtilizator = true;
        pnlMesajMare.Text = Format(TS().rsInregistrareBlocataPe, {S});
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = true;
        return false;
    }
    return true;
}

bool TDataModuleOrvellClient::EsteUtilizatorInfoSauAdmin() const {
    const QString u = asciiUpper(FZRConn->UserNameOrvell());
    return u == QLatin1String("INFO") || u == QLatin1String("ADMIN");
}

} // namespace zr
