// Documents, pictures, texts and tables of the found element, as the station is set to show
// them, and the optimisation report of the hit's cutting job.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/DbConnection.h"
#include "tracking/CampuriRand.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/TabeleAfisate.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

namespace zr {

namespace {

// The column when the set has a current row and the blob is not empty.
Field* blobPlin(ClientDataSet& ds, const QString& coloana) {
    // An empty column name is what NumeColoanaDocument gives for an index outside its lists, so
    // such an index ends here as no document.
    if (coloana.isEmpty() || !areRand(ds))
        return nullptr;
    Field* f = ds.FindField(coloana);
    if (!f || f->IsNull() || f->AsBytes().isEmpty())
        return nullptr;
    return f;
}

std::unique_ptr<QIODevice> streamCitire(const Field* f) {
    if (!f)
        return nullptr;
    auto b = std::make_unique<QBuffer>();
    // The buffer holds its own reference to the bytes, so the stream stays readable after the
    // query moves on or closes.
    b->setData(f->AsBytes());
    b->open(QIODevice::ReadOnly);
    return b;
}

// The field's text, split at its line breaks, after one empty line that separates it from the
// text before; the caption goes before its first line. Nothing for a missing column.
void adaugaTextCamp(QStringList& linii, ClientDataSet& ds, const QString& coloana, const QString& titlu) {
    Field* f = ds.Active() ? ds.FindField(coloana) : nullptr;
    if (!f)
        return;
    if (!linii.isEmpty() && !linii.last().isEmpty())
        linii.append(QString());
    // A column that exists but is null, or a set without a current row, still adds a line with the
    // caption alone; just a missing column adds nothing.
    const QString text = titlu + (areRand(ds) && !f->IsNull() ? f->AsString() : QString());
    // The two-character break stands first in the pattern. Otherwise a Windows line end would
    // count as two breaks and leave an empty line between every two lines.
    static const QRegularExpression rupere(QStringLiteral("\r\n|\r|\n"));
    linii += text.split(rupere);
}

} // namespace

// One index runs through the window, accessory and glazing documents in turn. With two window
// documents and one accessory document, index 2 becomes 0 in the second list and gives "Doc", the
// entry and "Acc". An index past the last list gives an empty name.
QString TDataModuleOrvellClient::NumeColoanaDocument(const TPost& APost, int AIndexDoc) {
    if (AIndexDoc < 0)
        return QString();
    qsizetype i = AIndexDoc;
    if (i < APost.SListDocFer.size())
        return QStringLiteral("Doc") + APost.SListDocFer[i].trimmed();
    i -= APost.SListDocFer.size();
    if (i < APost.SListDocAcc.size())
        return QStringLiteral("Doc") + APost.SListDocAcc[i].trimmed() + QStringLiteral("Acc");
    i -= APost.SListDocAcc.size();
    if (i < APost.SListDocTerm.size())
        return QStringLiteral("Doc") + APost.SListDocTerm[i].trimmed() + QStringLiteral("Term");
    return QString();
}

bool TDataModuleOrvellClient::DocumentCuImagine(const QByteArray& ABytes) {
    if (ABytes.isEmpty())
        return false;
    // The cast matters: where char is signed, a byte of 137 would read as -119 and match none of
    // the values below. Just this first byte is judged, not the rest of the content.
    const auto tip = static_cast<unsigned char>(ABytes.at(0));
    return tip == 1 || tip == 137 || tip == 255;
}

// The field belongs to FuqFerAccTerm and is valid while that query stays open on its row. Null
// stands for a bad index, a missing column, no row or an empty blob alike.
Field* TDataModuleOrvellClient::BlobFieldDocument(int AIndexDoc) {
    return blobPlin(*FuqFerAccTerm, NumeColoanaDocument(Post, AIndexDoc));
}

std::unique_ptr<QIODevice> TDataModuleOrvellClient::CreateBlobStreamDocument(int AIndexDoc) {
    return streamCitire(BlobFieldDocument(AIndexDoc));
}

std::unique_ptr<QIODevice> TDataModuleOrvellClient::CreateBlobStreamImagine(int AIndexImg) {
    // With a profile row and a valid index the answer is that picture or null; an empty picture
    // does not fall back to Img1Baza. The fallback serves a missing row or an index outside the
    // list.
    if (areRand(*FuqProfil) && AIndexImg >= 0 && AIndexImg < Post.SListImgPr.size())
        return streamCitire(
            blobPlin(*FuqProfil, QStringLiteral("Img") + Post.SListImgPr[AIndexImg].trimmed()));
    return streamCitire(blobPlin(*FuqFerAccTerm, QStringLiteral("Img1Baza")));
}

TZRBorder TDataModuleOrvellClient::GetDocBorder(int AIndexDoc) const {
    return DocBorder(Post, AIndexDoc);
}

// Walks the lists in the same order as NumeColoanaDocument, and both must change together, or a
// document would be shown with another one's border.
TZRBorder TDataModuleOrvellClient::DocBorder(const TPost& APost, int AIndexDoc) {
    if (AIndexDoc < 0)
        return TZRBorder();
    qsizetype i = AIndexDoc;
    // A border list may be shorter than its document list; the documents beyond its end get a
    // default border.
    const auto din = [](const QList<TZRBorder>& l, qsizetype k) { return k < l.size() ? l[k] : TZRBorder(); };
    if (i < APost.SListDocFer.size())
        return din(APost.DocFerBorder, i);
    i -= APost.SListDocFer.size();
    if (i < APost.SListDocAcc.size())
        return din(APost.DocAccBorder, i);
    i -= APost.SListDocAcc.size();
    if (i < APost.SListDocTerm.size())
        return din(APost.DocTermBorder, i);
    return TZRBorder();
}

// Joins the element's name, its window and accessory texts, the captioned profile texts and the
// two lists of places into one text. Without a hit it is empty; with the element query closed it
// still holds the profile part.
QString TDataModuleOrvellClient::TextPentruFormText() {
    if (FElement.Profile.isEmpty())
        return QString();
    QStringList linii;
    TZRQuery& el = *FuqFerAccTerm;
    if (el.Active()) {
        linii.append(areRand(el) && el.FindField(u"Denumire") ? el.FieldByName(u"Denumire")->AsString()
                                                              : QString());
        if (!Post.SListTexteFer.isEmpty()) {
            // adaugaTextCamp finds this empty line last and adds no separator of its own, so the
            // block starts after a single empty line.
            linii.append(QString());
            for (const QString& t : Post.SListTexteFer)
                adaugaTextCamp(linii, el, QStringLiteral("Text") + t.trimmed(), QString());
        }
        if (!Post.SListTexteAcc.isEmpty()) {
            linii.append(QString());
            for (const QString& t : Post.SListTexteAcc)
                adaugaTextCamp(linii, el, QStringLiteral("Text") + t.trimmed() + QStringLiteral("Acc"),
                               QString());
        }
    }
    TZRTrsStringsV2& ts = TS();
    for (const QString& t : Post.SListTextePr) {
        // The column name is rebuilt from the number, so an entry with spaces around 3 still reads
        // Text3 and gets the rsCotaManer caption.
        const int nr = textToInt(QStringView(t).trimmed());
        QString titlu;
        switch (nr) {
        case 3:
            titlu = ts.rsCotaManer;
            break;
        case 4:
            titlu = ts.rsSertareBagheta;
            break;
        case 6:
        case 7:
            titlu = ts.rsSertareCercevele;
            break;
        case 10:
            titlu = ts.rsSertarToc;
            break;
        case 11:
            titlu = ts.rsSertarBandouri;
            break;
        default:
            break;
        }
        // Numbers without a caption keep an empty title, so their text does not start with a lone
        // colon.
        if (!titlu.isEmpty())
            titlu += QStringLiteral(": ");
        adaugaTextCamp(linii, *FuqProfil, QStringLiteral("Text") + QString::number(nr), titlu);
    }
    // The sash places need a frame number in the profile row, while the list after this one needs
    // just the frames table. The table check comes last, so it is skipped when a setting or value
    // already rules the line out.
    if (Post.swLocatiiCcvInFormText && areRand(*FuqProfil) && FuqProfil->FindField(u"NrRama") &&
        !FuqProfil->FieldByName(u"NrRama")->IsNull() && !FElement.Rame.isEmpty() &&
        FZRConn->TableExists_Orvell(FElement.Rame, false))
        linii.append(ts.rsLocatiiCercevele + QStringLiteral(": ") + ListaLocatiiCercevele());
    if (Post.swLocatiiBndStulpInFormText && !FElement.Rame.isEmpty() &&
        FZRConn->TableExists_Orvell(FElement.Rame, false))
        linii.append(ts.rsLocatiiBndStulp + QStringLiteral(": ") + ListaLocatiiBndStulp());

    QString r;
    // Every line gets a break, the last one included, so the text ends with one.
    for (const QString& l : linii)
        r += l + QStringLiteral("\r\n");
    return r;
}

// Looks for the job's report in the monthly tables, newest first, and writes the first one found
// to AFileN. False means no profile row, no job number or no report, and the file is then left
// untouched; file errors are thrown.
bool TDataModuleOrvellClient::SalveazaRaportOpti(const QString& AFileN) {
    if (!areRand(*FuqProfil))
        return false;
    const Field* fisier = FuqProfil->FindField(u"NrFisierCNC");
    const Field* opti = FuqProfil->FindField(u"NrOpti");
    if (!fisier || !opti || fisier->IsNull() || opti->IsNull())
        return false;
    const QString coloana = FConfigClient && FConfigClient->RaportOpti_RaportSecundar()
                                ? QStringLiteral("Opti2_PDF")
                                : QStringLiteral("Opti_NDR");
    const QDateTime acum = AcumLocal();
    // Covers twelve months: i = 0 is the current one and i = 11 lies eleven months back. The time
    // is read once, so a month ending during the search neither skips nor repeats a table.
    for (int i = 0; i <= 11; ++i) {
        const QString tabel = NumeTabelOptimizari(acum.addMonths(-i));
        if (!FZRConn->TableExists_DL(tabel, false))
            continue;
        const DbResult r = FZRConn->ucDL().query(
            QStringLiteral("SELECT ") + coloana + QStringLiteral(" FROM ") + tabel +
                QStringLiteral("\r\nWHERE NrFisierCNC=:F AND NrOpti=:O"),
            {{QStringLiteral("F"), fisier->AsInteger()}, {QStringLiteral("O"), opti->AsInteger()}});
        // A missing row or an empty report does not end the search; an older month may still hold
        // it.
        if (r.rowCount() == 0 || r.rows[0][0].isNull())
            continue;
        const QByteArray zip = r.rows[0][0].toByteArray();
        if (zip.isEmpty())
            continue;
        const QByteArray raport = DezarhiveazaPrimulFisierZip(zip);
        QFile f(AFileN);
        // Opened after the report is unpacked, because Truncate empties an existing file at once.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\": %2").arg(AFileN, f.errorString()));
        // QFile buffers its writes, so a full disk may show up at the flush rather than in the
        // byte count.
        if (f.write(raport) != raport.size() || !f.flush())
            throw EWriteError(QStringLiteral("Cannot write file \"%1\": %2").arg(AFileN, f.errorString()));
        return true;
    }
    return false;
}

TTabeleAfisate& TDataModuleOrvellClient::TabeleAfisate() {
    // Created at the first call and kept; later calls return the same object, which is built on
    // this module.
    if (!FTabeleAfisate)
        FTabeleAfisate = std::make_shared<TTabeleAfisate>(*this);
    return *FTabeleAfisate;
}

} // namespace zr
