// The one road of every code a logged-in operator scans: window-code entry, command codes and
// element codes, the big message, the callbacks, then the open views and the counters.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "translation/TZRTrsEngineV2.h"

namespace zr {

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
    if (n <= 0)
        return false;
    FNrPost = n;
    return VerificaCodBare_FiindLogat(sCodBare);
}

bool TDataModuleOrvellClient::VerificaCodBare_FiindLogat(const QString& sCodBare) {
    FCodBare = sCodBare;
    const QString U = asciiUpper(sCodBare);
    bool rezultat = true;
    const auto inchideInterogarile = [this] {
        for (TZRQuery* q :
             {FuqProfil.get(), FuqFerAccTerm.get(), FuqTermFer.get(), FuqBufferFerIntrePosturi.get()})
            q->Close();
    };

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
        for (int i = 0; i < 5 && !gasit; ++i)
            if (U == QStringLiteral("DOC%1").arg(i + 1)) {
                Apeleaza(*sloturi[i]);
                gasit = true;
            }
        if (!gasit) {
            const int n = textToInt(QStringView(U).mid(3));
            if (Proc_DOC_)
                Proc_DOC_(n);
        }
    } else if (U.startsWith(QLatin1String("PRINTDOC"))) {
        ExecutaPRINTDOC(U);
    } else if (U == QLatin1String("PGUP")) {
        Apeleaza(Proc_PGUP);
    } else if (U == QLatin1String("PGDOWN")) {
        Apeleaza(Proc_PGDOWN);
    } else if (U == QLatin1String("CANCEL") || U.startsWith(QLatin1String("DEFECT")) ||
               U == QLatin1String("NOTDEFECT") || U == QLatin1String("CORRECTED")) {
        // Each acts once on the element scanned before it: the queries are closed afterwards.
        const bool cuHit = !FGasitProfile.isEmpty() && FuqProfil->Active() && !FuqProfil->IsEmpty();
        if (!cuHit) {
            Apeleaza(Proc_ReseteazaAfisari);
        } else {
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
            } else if (U.startsWith(QLatin1String("DEFECT"))) {
                const std::optional<int> k = readInt32(QStringView(U).mid(6));
                TTipDefect tip = TTipDefect::FerAccTerm;
                QString info;
                if (k && *k >= 1 && *k <= Post.SListTexteDefect.size())
                    info = Post.SListTexteDefect[*k - 1];
                else
                    ApeleazaDEFECT_Info(true, tip, info);
                reusit = InregistreazaDefect(0, tip, info);
                text = denumire + QStringLiteral(" - DEFECT\r\n") + info;
                culoare = 2;
            } else {
                const bool corectat = U == QLatin1String("CORRECTED");
                TTipDefect tip = TTipDefect::FerAccTerm;
                QString info;
                ApeleazaDEFECT_Info(false, tip, info);
                reusit = InregistreazaDefect(corectat ? 2 : 1, tip, info);
                text = denumire + (corectat ? QStringLiteral(" - CORECTAT") : QStringLiteral(" - OK"));
                culoare = 0;
            }
            Apeleaza(Proc_ReseteazaAfisari);
            if (reusit) {
                pnlMesajMare.Text = text;
                pnlMesajMare.OutColor = culoare;
                pnlMesajMare.Visible = true;
                pnlMesajMare.InParteaDeJos = false;
                Apeleaza(Proc_CANCEL);
            }
        }
        inchideInterogarile();
    } else if (U.startsWith(QLatin1String("LOC"))) {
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
            if (Post.SListNrIntreb.isEmpty())
                InregistreazaCitirea({});
        } else if (!FGasitProfileUnice.isEmpty()) {
            Apeleaza(Proc_FormDiverseAfiseaza);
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

    if (FormTabFerRamaseVizibil)
        RefreshTabFerRamase();
    if (FormUrmarireVizibil)
        Apeleaza(Proc_FormUrmarireAfiseaza);
    ActualizeazaNrCitiriPosturi();
    return rezultat;
}

} // namespace zr
