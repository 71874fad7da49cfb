#include "tools/StationDriver/StationDriver.h"

#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"

namespace zr {

namespace {

QString oLinie(QString AText) {
    AText.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    AText.replace(u'\n', QStringLiteral(" / "));
    AText.replace(u'\r', QStringLiteral(" / "));
    return AText;
}

TRezultatCod rezultat(const QString& ACuloare, const QString& AText) {
    TRezultatCod r;
    r.Culoare = ACuloare;
    r.Text = oLinie(AText);
    return r;
}

QString textCamp(TZRQuery& q, QStringView ANume) {
    if (!q.Active() || q.IsEmpty())
        return QString();
    const Field* f = q.FindField(ANume);
    return f ? f->AsString() : QString();
}

} // namespace

QString NumeCuloareMesaj(int AOutColor) {
    switch (AOutColor) {
    case 0:
        return QStringLiteral("green");
    case 1:
        return QStringLiteral("blue");
    case 2:
        return QStringLiteral("red");
    case 3:
        return QStringLiteral("white");
    default:
        return QStringLiteral("neutral");
    }
}

TDriverPost::TDriverPost(const TOptiuniDriverPost& AOptiuni) {
    TOptiuniCoreOrvell o = AOptiuni.OptiuniCore;
    if (o.NumeProgram.isEmpty())
        o.NumeProgram = QStringLiteral("ZROrvell_Client");
    // No window to ask in: without a message callback a lost connection is opened again after
    // a pause, as in the servers.
    FCore = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{},
                                                      TFunctMsgDlg{}, FMesaje, QString(), false, o);
    if (!FCore->ZRConn().Connected())
        throw EDoNotSendException(QStringLiteral("No connection to the database server: ") +
                                  oLinie(FMesaje.join(u'\n')));
    if (AOptiuni.NrPost > 0 && AOptiuni.NrPost != FCore->NrPost()) {
        // As the station's settings page: the number is kept for the computer, then its row read.
        FCore->SetNrPost(AOptiuni.NrPost);
        FCore->SaveSettings();
        FCore->CitesteSetariPost();
    }
    if (!AOptiuni.Statie.isEmpty())
        FCore->SetNumeStatie(AOptiuni.Statie);
    if (!AOptiuni.Locatie.isEmpty())
        FCore->SetLocatie(AOptiuni.Locatie);
    FCore->CaleFisierBarcodeTXT = AOptiuni.CaleFisierBarcodeTXT;
    ConecteazaSloturile();
    if (!AOptiuni.Badge.isEmpty() && !FCore->LoginZROrvell(AOptiuni.Badge, false))
        throw EDoNotSendException(QStringLiteral("The badge belongs to no operator"));
    FApeluri.clear();
}

TDriverPost::~TDriverPost() = default;

void TDriverPost::NoteazaDocument(int ANumar) {
    // Only a picture is shown; a document of another kind has nothing to show.
    const std::unique_ptr<QIODevice> s = FCore->CreateBlobStreamDocument(ANumar - 1);
    if (!s || !TDataModuleOrvellClient::DocumentCuImagine(s->readAll()))
        Noteaza(QStringLiteral("document %1: nothing to show: %2").arg(ANumar).arg(DescriereElement()));
    else
        Noteaza(QStringLiteral("document %1 shown: %2").arg(ANumar).arg(DescriereElement()));
}

QString TDriverPost::DescriereElement() {
    // The hit, not the last code: after a command code that is the command.
    TDataModuleOrvellClient& c = *FCore;
    QString den = textCamp(c.uqFerAccTerm(), u"Denumire");
    if (den.isEmpty())
        den = textCamp(c.uqProfileUnice(), u"Denumire");
    const QString cod = textCamp(c.uqProfil(), u"CodBare");
    if (den.isEmpty())
        return cod.isEmpty() ? QStringLiteral("no element") : cod;
    return cod.isEmpty() ? den : den + QStringLiteral(" (") + cod + u')';
}

void TDriverPost::ConecteazaSloturile() {
    TDataModuleOrvellClient& c = *FCore;
    c.Proc_ReseteazaAfisari = [this] { Noteaza(QStringLiteral("displays reset")); };
    c.Proc_ExecutaSunetOK = [this] { Noteaza(QStringLiteral("success sound")); };
    c.Proc_FormDiverseAfiseaza = [this] { Noteaza(QStringLiteral("element shown: ") + DescriereElement()); };
    c.Proc_FormUrmarireAfiseaza = [this] { Noteaza(QStringLiteral("tracking view refreshed")); };
    TDataModuleOrvellClient::TProcedura* doc[] = {&c.Proc_DOC1, &c.Proc_DOC2, &c.Proc_DOC3, &c.Proc_DOC4,
                                                  &c.Proc_DOC5};
    TDataModuleOrvellClient::TProcedura* print[] = {&c.Proc_PRINTDOC1, &c.Proc_PRINTDOC2, &c.Proc_PRINTDOC3,
                                                    &c.Proc_PRINTDOC4, &c.Proc_PRINTDOC5};
    for (int i = 0; i < 5; ++i) {
        *doc[i] = [this, i] { NoteazaDocument(i + 1); };
        *print[i] = [this, i] {
            Noteaza(QStringLiteral("document %1 printed: %2").arg(i + 1).arg(DescriereElement()));
        };
    }
    c.Proc_DOC_ = [this](int n) { NoteazaDocument(n); };
    c.Proc_PRINTDOC_ = [this](int n) {
        Noteaza(QStringLiteral("document %1 printed: %2").arg(n).arg(DescriereElement()));
    };
    c.Proc_PGUP = [this] { Noteaza(QStringLiteral("page up")); };
    c.Proc_PGDOWN = [this] { Noteaza(QStringLiteral("page down")); };
    c.Proc_CANCEL = [this] { Noteaza(QStringLiteral("element closed")); };
    // Nobody to ask: the defect goes without a text of the operator's.
    c.Proc_DEFECT_Info = [this](bool ACuIntrodMesaj, TTipDefect& Tip, QString& Info) {
        Tip = TTipDefect::FerAccTerm;
        Info.clear();
        Noteaza(ACuIntrodMesaj ? QStringLiteral("defect text asked (none given)")
                               : QStringLiteral("defect kind asked"));
    };
}

TRezultatCod TDriverPost::ProceseazaCitire(const QString& ACod) {
    FApeluri.clear();
    TDataModuleOrvellClient& c = *FCore;
    TRezultatCod r;
    try {
        c.VerificaConectareaLaServer();
        const QString U = asciiUpper(ACod);
        if (ACod.isEmpty()) {
            r = rezultat(QStringLiteral("hidden"), QString());
        } else if (c.LoginZROrvell(ACod, false)) {
            r = rezultat(QStringLiteral("green"), c.lblNumeUser());
            r.Badge = true;
        } else if (U.startsWith(QLatin1String("LOGOFF")) || U.startsWith(QLatin1String("LOGOUT"))) {
            c.LogOffZROrvell();
            r = rezultat(QStringLiteral("red"), c.TS().rsUtilizator + u':');
        } else if (U.startsWith(QLatin1String("SHUTDOWN"))) {
            r = rezultat(QStringLiteral("neutral"), QStringLiteral("SHUTDOWN"));
            r.Oprire = true;
        } else if (c.ZRConn().UserNameOrvell().isEmpty()) {
            r = rezultat(QStringLiteral("neutral"), QStringLiteral("NO USER"));
        } else if (c.NrPost() < 1) {
            r = rezultat(QStringLiteral("red"), c.TS().rsSetatiNumarulPostului);
        } else {
            const bool gasit = c.VerificaCodBare_FiindLogat(ACod);
            if (!gasit && c.LoginZROrvell(ACod, true)) {
                // A badge of an operator added since the list was read.
                r = rezultat(QStringLiteral("green"), c.lblNumeUser());
                r.Badge = true;
            } else {
                // A refused code the core gave no message of its own is not found; a message it
                // did set (a listed code with no element behind it) is kept, being the clearer.
                if (!gasit && !c.pnlMesajMare.Visible)
                    c.MarcheazaCodBareNegasit();
                const TpnlMesajMare& m = c.pnlMesajMare;
                r = rezultat(m.Visible ? NumeCuloareMesaj(m.OutColor) : QStringLiteral("hidden"), m.Text);
            }
        }
    } catch (const std::exception& e) {
        // The error answers this code only: the big message keeps what the station showed, so
        // a following command that leaves it alone does not repeat the error. Only a lost
        // connection is dropped, to be opened again at the next code.
        r = rezultat(QStringLiteral("red"), QString::fromUtf8(e.what()));
        if (dynamic_cast<const EDatabaseConnectionLost*>(&e)) {
            try {
                c.ZRConn().SetConnected(false);
            } catch (const std::exception&) {
                // closing a broken connection may fail too; the next code reconnects either way
            }
        }
    }
    r.Apeluri = FApeluri;
    FApeluri.clear();
    return r;
}

int RuleazaCitiri(TDriverPost& ADriver, QTextStream& AIn, QTextStream& AOut) {
    int n = 0;
    QString linie;
    while (AIn.readLineInto(&linie)) {
        const QString cod = linie.trimmed();
        if (cod.isEmpty())
            continue;
        const TRezultatCod r = ADriver.ProceseazaCitire(cod);
        ++n;
        AOut << "> " << (r.Badge ? QStringLiteral("(badge)") : cod) << '\n';
        for (const QString& a : r.Apeluri)
            AOut << "  * " << a << '\n';
        AOut << r.Culoare;
        if (!r.Text.isEmpty())
            AOut << ' ' << r.Text;
        AOut << '\n';
        AOut.flush();
        if (r.Oprire)
            break;
    }
    return n;
}

void ScrieSetariConexiune(const QString& AServerType, const QString& AHost, int APort, const QString& AUser,
                          const QString& APassword, const QString& ADatabase) {
    QString sErr;
    TZRConnection conn(false, nullptr, sErr); // reads what is there, so other values are kept
    conn.SetServerType(AServerType);
    conn.SetHostN(AHost);
    conn.SetPortList(QString::number(APort));
    conn.SetUserN(AUser);
    conn.SetPassword(APassword);
    conn.SetDatabase(ADatabase);
    conn.SaveSettings(false, sErr);
    if (!sErr.isEmpty())
        throw EWriteError(sErr);
}

void ScrieNrPost(int ANrPost) {
    Registry reg(RegistryRoot::CurrentUser);
    if (!reg.OpenKey(kCheieRegistryVeche, true))
        throw EWriteError(QStringLiteral("The registry key %1 cannot be written").arg(kCheieRegistryVeche));
    reg.WriteInteger(QStringLiteral("NrPost"), ANrPost);
}

} // namespace zr
