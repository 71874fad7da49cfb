// The one road of every code a logged-in operator scans: window-code entry, command codes and
// element codes, the big message, the callbacks, then the open views and the counters.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "translation/TZRTrsEngineV2.h"

#include <QRegularExpression>

namespace zr {

// Hides the box and drops its text, but leaves OutColor and InParteaDeJos as they were, so whoever
// shows the box next has to set both.
void TDataModuleOrvellClient::ReseteazaMesajMare(TpnlMesajMare& AMesaj) {
    AMesaj.Visible = false;
    AMesaj.Text.clear();
}

void TDataModuleOrvellClient::MarcheazaCodBareNegasit() {
    pnlMesajMare.Visible = true;
    pnlMesajMare.Text = TS().rsCodBareNegasit;
    pnlMesajMare.OutColor = 3;
    pnlMesajMare.InParteaDeJos = false;
}

bool TDataModuleOrvellClient::VerificaCodBare_FiindLogat_NrPostPendarSrv(const QString& sCodBare) {
    const int n = NumarPostPendarSrv();
    // A count of zero or less leaves no station to record under, so the code is turned away before
    // FNrPost changes and before any dispatching.
    if (n <= 0)
        return false;
    // The number stays in the member after this call; the recording code builds its column names
    // from it.
    FNrPost = n;
    return VerificaCodBare_FiindLogat(sCodBare);
}

void TDataModuleOrvellClient::MarcheazaComandaRefuzata(const QString& ACod, const QString& AMotiv) {
    pnlMesajMare.Text = ACod + QStringLiteral(": ") + AMotiv;
    pnlMesajMare.OutColor = 2;
    pnlMesajMare.Visible = true;
    pnlMesajMare.InParteaDeJos = false;
}

void TDataModuleOrvellClient::ExecutaComandaElement(const QString& U) {
    // Each acts once on the element scanned before it: the queries are closed afterwards,
    // also when the command fails, so a second command never finds the same element again.
    struct Inchide {
        TDataModuleOrvellClient* c;
        ~Inchide() {
            // FElement keeps its value after the command. It is the closed FuqProfil that makes
            // cuHit false for the next command, until another element is scanned.
            for (TZRQuery* q : {c->FuqProfil.get(), c->FuqFerAccTerm.get(), c->FuqTermFer.get(),
                                c->FuqBufferFerIntrePosturi.get()})
                q->Close();
        }
    } inchide{this};

    // A remembered hit is not enough: its profile row must still be open and present, because an
    // earlier command closes the query but leaves FElement filled.
    const bool cuHit = FElement.Gasit() && FuqProfil->Active() && !FuqProfil->IsEmpty();
    if (!cuHit) {
        Apeleaza(Proc_ReseteazaAfisari);
        MarcheazaComandaRefuzata(
            U, FTrsEngV2->TranslateText(QStringLiteral("Comanda nu are element: scanați întâi elementul.")));
        return;
    }
    const QString denumire = FuqFerAccTerm->Active() && FuqFerAccTerm->FindField(u"Denumire")
                                 ? FuqFerAccTerm->FieldByName(u"Denumire")->AsString()
                                 : QString();
    bool reusit = false;
    QString text;
    int culoare = 0;
    if (U == QLatin1String("CANCEL")) {
        reusit = AnuleazaCitirea();
        text = denumire + QStringLiteral(" - ANULAT");
        culoare = 3;
    } else {
        // DEFECT is matched by its prefix, so DEFECT and DEFECT3 both give 0. The dispatcher lets
        // just four kinds of code in here, and with CANCEL handled above, CORRECTED is what
        // remains for 2.
        const int operatie = U.startsWith(QLatin1String("DEFECT")) ? 0
                             : U == QLatin1String("NOTDEFECT")     ? 1
                                                                   : 2;
        TTipDefect tip = TTipDefect::FerAccTerm;
        QString info;
        // The operator is asked for the defect's text only when the defect can be written.
        if (PoateInregistraDefect(operatie)) {
            if (operatie == 0) {
                // The digits after DEFECT pick a prepared text counted from 1: DEFECT3 reads 3 and
                // takes index 2. Plain DEFECT, or a number outside the list, asks through
                // ApeleazaDEFECT_Info instead.
                const std::optional<int> k = readInt32(QStringView(U).mid(6));
                if (k && *k >= 1 && *k <= Post.SListTexteDefect.size())
                    info = Post.SListTexteDefect[*k - 1];
                else
                    ApeleazaDEFECT_Info(true, tip, info);
            } else {
                ApeleazaDEFECT_Info(false, tip, info);
            }
            reusit = InregistreazaDefect(operatie, tip, info);
        }
        text = operatie == 0   ? denumire + QStringLiteral(" - DEFECT\r\n") + info
               : operatie == 1 ? denumire + QStringLiteral(" - OK")
                               : denumire + QStringLiteral(" - CORECTAT");
        culoare = operatie == 0 ? 2 : 0;
    }
    // The displays are reset before the message is filled in, so this callback cannot wipe the
    // result the operator has to read.
    Apeleaza(Proc_ReseteazaAfisari);
    // Also taken when PoateInregistraDefect said no, since reusit then stayed false. FMotivRefuz
    // is shown and the success text built above is dropped.
    if (!reusit) {
        MarcheazaComandaRefuzata(U, FMotivRefuz);
        return;
    }
    pnlMesajMare.Text = text;
    pnlMesajMare.OutColor = culoare;
    pnlMesajMare.Visible = true;
    pnlMesajMare.InParteaDeJos = false;
    // Runs after any of the four commands that succeeded, not just after CANCEL.
    Apeleaza(Proc_CANCEL);
}

// Returns false for a short code that is no command, for a code not found, and for a listed code
// with no element behind it. A refused command still returns true, and so does a reading blocked
// for the user, which gets no message here. The order of the branches matters, as the first match
// takes the code.
bool TDataModuleOrvellClient::VerificaCodBare_FiindLogat(const QString& sCodBare) {
    struct Moment {
        TDataModuleOrvellClient* c;
        explicit Moment(TDataModuleOrvellClient* AC) : c(AC) {
            // The flag and the scan's time are reset by the destructor as well, so an exception in
            // any branch cannot carry them into the next scan.
            c->FInScanare = true;
            c->FAcumScanare = QDateTime();
        }
        ~Moment() {
            c->FInScanare = false;
            c->FAcumScanare = QDateTime();
        }
    } moment(this);
    FCodBare = sCodBare;
    const QString U = asciiUpper(sCodBare);
    bool rezultat = true;
    const auto inchideInterogarile = [this] {
        for (TZRQuery* q :
             {FuqProfil.get(), FuqFerAccTerm.get(), FuqTermFer.get(), FuqBufferFerIntrePosturi.get()})
            q->Close();
    };
    // A document or print command whose number cannot be read is the operator's mistake, not
    // a fault of the station: it is said on screen and nothing else happens.
    const auto numarComanda = [&](qsizetype APrefix) {
        const std::optional<int> n = readInt32(QStringView(U).mid(APrefix));
        if (!n)
            MarcheazaComandaRefuzata(sCodBare,
                                     FTrsEngV2->TranslateText(QStringLiteral("Cod de comandă greșit.")));
        return n;
    };

    // Tested before all commands: in this mode even PGUP or an element's code is kept as the
    // window code. A further scan replaces FTempWndCode until WNDCODEOK writes it.
    if (FWndCodeReading == wcrRead) {
        if (U == QLatin1String("WNDCODEOK"))
            WriteWndCode(FTempWndCode);
        else if (U == QLatin1String("WNDCODECANCEL"))
            ReadWndCode();
        else
            FTempWndCode = sCodBare;
    } else if (U.startsWith(QLatin1String("DOC"))) {
        const TProcedura* sloturi[] = {&Proc_DOC1, &Proc_DOC2, &Proc_DOC3, &Proc_DOC4, &Proc_DOC5};
        bool gasit = false;
        // The five fixed slots need an exact match, so DOC1 calls Proc_DOC1 while DOC12 matches
        // none and goes on to Proc_DOC_ with 12.
        for (int i = 0; i < 5 && !gasit; ++i)
            if (U == QStringLiteral("DOC%1").arg(i + 1)) {
                Apeleaza(*sloturi[i]);
                gasit = true;
            }
        if (!gasit) {
            // The number is read before Proc_DOC_ is tested, so a bad one is reported even when no
            // callback is set.
            if (const std::optional<int> n = numarComanda(3); n && Proc_DOC_)
                Proc_DOC_(*n);
        }
    } else if (U.startsWith(QLatin1String("PRINTDOC"))) {
        static const QRegularExpression kDoc15(QStringLiteral("^PRINTDOC[1-5]$"));
        // PRINTDOC1 to PRINTDOC5 pass by the pattern; others need a readable number. What counts
        // is that the optional holds a value, so a 0 passes too.
        if (kDoc15.match(U).hasMatch() || numarComanda(8))
            ExecutaPRINTDOC(U);
    } else if (U == QLatin1String("PGUP")) {
        Apeleaza(Proc_PGUP);
    } else if (U == QLatin1String("PGDOWN")) {
        Apeleaza(Proc_PGDOWN);
    } else if (U == QLatin1String("CANCEL") || U.startsWith(QLatin1String("DEFECT")) ||
               U == QLatin1String("NOTDEFECT") || U == QLatin1String("CORRECTED")) {
        ExecutaComandaElement(U);
    } else if (U.startsWith(QLatin1String("LOC"))) {
        // Cut from the code as scanned, not from U, so the place keeps its letter case: LOCa7
        // gives a7.
        SetLocatieElementCitit(sCodBare.mid(3), *FuqFerAccTerm);
        Apeleaza(Proc_FormDiverseAfiseaza);
    } else if (U == QLatin1String("WNDCODEREAD")) {
        FWndCodeReading = wcrRead;
    } else if (FCodBare.size() <= 6) {
        rezultat = false;
        Apeleaza(Proc_ReseteazaAfisari);
        MarcheazaCodBareNegasit();
        inchideInterogarile();
    } else {
        // The previous element's rows are closed before the lookup, so that they cannot be taken
        // for rows of the new code.
        FuqFerAccTerm->Close();
        FuqTermFer->Close();
        FuqBufferFerIntrePosturi->Close();
        ReseteazaMesajMare(pnlMesajMare);
        if (!CautaCodBare(U)) {
            rezultat = false;
            Apeleaza(Proc_ReseteazaAfisari);
            MarcheazaCodBareNegasit();
        } else if (CautaFerestreAccesoriiSauTermopane()) {
            ReadWndCode();
            Apeleaza(Proc_FormDiverseAfiseaza);
            // A station with questions records nothing yet; its reading comes with the answers,
            // through SalveazaRaspunsuri.
            if (Post.SListNrIntreb.isEmpty())
                InregistreazaCitirea({});
            // After the reading: the buffer must not offer the window just read.
            BufferFerIntrePosturi_Refresh();
        } else if (!FElement.ProfileUnice.isEmpty()) {
            Apeleaza(Proc_FormDiverseAfiseaza);
            // Recorded at once even when the station has questions, because answers are stored
            // just for hits that have a window table.
            InregistreazaCitirea({});
        } else if (!FCitireBlocataPeUtilizator) {
            // The code is listed, but no window, accessory, glazing unit or unique profile
            // stands behind it: say so instead of looking done.
            rezultat = false;
            Apeleaza(Proc_ReseteazaAfisari);
            pnlMesajMare.Visible = true;
            pnlMesajMare.Text = FTrsEngV2->TranslateText(QStringLiteral("Cod de bare fără element asociat!"));
            pnlMesajMare.OutColor = 2;
            pnlMesajMare.InParteaDeJos = false;
        }
    }

    // No branch above returns early, so the open views and the counters are refreshed after
    // refused and unknown codes too.
    if (FormTabFerRamaseVizibil)
        RefreshTabFerRamase();
    if (FormUrmarireVizibil)
        Apeleaza(Proc_FormUrmarireAfiseaza);
    ActualizeazaNrCitiriPosturi();
    return rezultat;
}

} // namespace zr
