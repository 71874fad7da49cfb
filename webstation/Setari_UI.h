#pragma once

// The administrator's settings page of the web station: the configurations, the stations'
// document margins, this browser's settings (cookies) and the settings shared by the server.
#include "foundation/QKDefs.h"
#include "platform/web/WebSessionStore.h"
#include "webstation/ZRUniGUI_Utils.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zr {

class ClientDataSet;
class TDataModuleOrvellClient;
class TUniMainModule;
class TfrmEditareForma;

// A column the page may write and how its text is read.
enum class TTipColoana { Text, Intreg, Bifa };
struct TColoanaEditabila {
    const char16_t* Nume;
    TTipColoana Tip;
};
// The columns of a grid (and of the fields bound to its row) that accept edits; the key and
// everything else are read-only whatever a request says.
extern const QList<TColoanaEditabila> kColoaneEditabileConfig;
extern const QList<TColoanaEditabila> kColoaneEditabilePosturi;

// The value an edit writes, or none when the column is not editable or the text does not fit
// it (integers: digits or empty for none; check boxes: "X" or ""; text: the field's size).
std::optional<QVariant> ValoareEditata(const QList<TColoanaEditabila>& AColoane, const ClientDataSet& ASet,
                                       const QString& AColoana, const QString& AText);

// The station's extra print texts as the page sends them (a JSON array of rows with NrDoc,
// Variabila "date" or "time", X, Y, FontSize) into the table; raises EConvertError, naming
// the row, for a row that does not fit, and the table is left as it was.
void CreeazaCdsTexteSup(ClientDataSet& ATabel);
void TexteSupDinJson(const QString& AJson, ClientDataSet& ATabel, const TTraducere& Tr);

// The margins of document ANrDoc (1-based) in a station's margins text; none beyond its lines.
TZRBorder MargineDocument(const QString& AText, int ANrDoc);
// The text with line ANrDoc set to the border; earlier lines stay in place (empty ones too).
QString AplicaMargineDocument(const QString& AText, int ANrDoc, const TZRBorder& AMargine);

// An uploaded success sound: the bare file name (no folder part), refused ("" as the result)
// unless it is a safe name of a sound file whose bytes are that kind of sound, within the limit.
inline constexpr qsizetype kMarimeMaximaSunet = 2 * 1024 * 1024;
QString NumeSunetAcceptat(const QString& ANumeBrowser, const QByteArray& AOcteti);
// Copies the sound into the folder without replacing another file: the same bytes under that
// name are reused, a different file keeps its name and the sound gets "name_2.ext" and so on.
// The name stored, or empty when the copy failed.
QString CopiazaSunet(const QString& AFolder, const QString& ANume, const QByteArray& AOcteti);

// The print agent's computer as this browser's cookie names it; "localhost" when the cookie is
// empty or names no host.
QString GazdaAgentTiparire(const WebRequest& ARequest);
// Whether this browser was set up for a print agent (its host, a document's printer or the
// automatic print): only then does the page call the agent before the first order.
bool AgentTiparireAles(const WebRequest& ARequest);

class TfrmSetari {
public:
    explicit TfrmSetari(TUniMainModule& AModul);
    ~TfrmSetari();
    TfrmSetari(const TfrmSetari&) = delete;
    TfrmSetari& operator=(const TfrmSetari&) = delete;

    void UniFormCreate(const WebRequest& ARequest, WebReply& AReply);
    // Saves what the page holds (sent with the closing event) when the page had loaded.
    void UniFormDestroy(const WebEvent& AEvent, WebReply& AReply);
    void Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply);
    bool Deschis() const { return FDeschis; }
    static bool EsteControlulMeu(const QString& AControl);

private:
    void Incarca(const WebRequest& ARequest, WebReply& AReply);
    void ArataConfigurari(WebActions& A);
    void ArataPosturi(WebActions& A);
    // The stations' column of the chosen kind's margins.
    QString CampMargini() const;
    QString TitluColoana(const QString& ACamp) const;
    void ArataMarginiDocument(WebActions& A);
    void PrevizualizareDocumentCuMargini(const TZRBorder& AMargini, WebActions& A);
    void btnAplicaClick(const WebEvent& AEvent, WebActions& A);
    void btnModificaFormaClick(WebActions& A);
    void InsereazaConfig(const WebEvent& AEvent, WebActions& A);
    void StergeConfig(const WebEvent& AEvent, WebActions& A);
    void AfiseazaTexteSup(WebActions& A);
    void btnSaveCdsTexteSupClick(const WebEvent& AEvent, WebActions& A);
    void EvenimentEditor(const WebEvent& AEvent, WebActions& A);
    void Editeaza(const WebEvent& AEvent, bool AConfig, WebActions& A);
    void Incarcare(const WebEvent& AEvent, WebActions& A);
    void uploadSunetOKCompleted(const QString& ANume, const QByteArray& AOcteti, WebActions& A);
    void tabSetariGeneraleLocAjaxEvent(const WebEvent& AEvent, const WebRequest& ARequest, WebActions& A);
    bool SelecteazaConfig(const QString& ACod);
    bool SelecteazaPost(const QString& ACod);
    QString FolderFisiere() const;
    QString Tr(const QString& ARomana) const;

    TUniMainModule& FModul;
    TDataModuleOrvellClient& FdmOrvellC;
    bool FSetariIncarcateOK = false;
    bool FDeschis = false;
    int FNrDoc = 1;
    int FWidthImageDoc = 0; // the preview's width in CSS pixels, and the browser's pixel ratio
    double FdevicePixelRatio = 1.0;
    QString FTipMargini = QStringLiteral("Ferestre");
    QString FCodConfig; // the configurations row the page works on
    QString FCodPost;
    bool FImprimantePrimite = false; // the print agent sent its printer list
    QByteArray FIncarcare;           // the sound being uploaded, in pieces
    QString FNumeIncarcare;
    bool FIncarcareRefuzata = false;
    std::unique_ptr<TfrmEditareForma> FEditor;
    std::unique_ptr<ClientDataSet> FcdsTexteSup;
};

} // namespace zr
