#pragma once

// The station screen of a browser session: the layout of the chosen configuration, the road
// of every code the capture script sends, and the core's answers shown in the page.
#include "platform/web/WebSessionStore.h"
#include "webstation/ZRUniGUI_Utils.h"

#include <QMap>
#include <QString>

#include <chrono>
#include <memory>

namespace zr {

class TDataModuleOrvellClient;
class TFrameleEcranului;
class TUniMainModule;
class TfrmSetari;

// The page colour of the big message's colour code; empty: the page's own button colour.
QString CuloareMesajWeb(int AOutColor);

class TMainForm {
public:
    explicit TMainForm(TUniMainModule& AModul);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    void Creeaza(const WebRequest& ARequest, WebReply& AReply);
    void Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply);
    // The automatic log-off timer.
    void Tick(WebReply& AReply);
    void ProceseazaCodWeb(const QString& ACod, WebReply& AReply);

    // The frames the layout gave (PanelType values).
    const QList<int>& Frames() const { return FFrames; }

private:
    void ConstruiesteForma(WebReply& AReply);
    void ConecteazaSloturile();
    void AfiseazaMesajWeb();
    void ReseteazaAfisariWeb();
    void DupaLoginWeb();
    void PornesteTimerLogoff();
    void ArataForma();
    bool AreFrame(int APanelType) const { return FFrames.contains(APanelType); }
    bool EsteAdmin() const;
    // Sends the print order of document AIndex (0-based) of the found element to the page's agent.
    void PrintDoc(int AIndex);

    TUniMainModule& FModul;
    TDataModuleOrvellClient& FdmOrvellC;
    WebReply* FRaspuns = nullptr;        // the answer being built; the core's callbacks write into it
    const WebRequest* FCerere = nullptr; // its request, for the cookies the callbacks read
    int FMinRamaseLogoff = 0;
    bool FTimerLogoff = false;
    std::chrono::steady_clock::time_point FUrmatorulMinut;
    std::unique_ptr<TPanelXML> FFrameForma;
    std::unique_ptr<TfrmSetari> FSetari;
    QMap<QString, QString> FSetariForma;
    QList<int> FFrames;
    std::unique_ptr<TFrameleEcranului> FFramele;
    bool FMesajMareVizibil = false;
    bool FElementAfisat = false; // the core showed an element during this code
};

} // namespace zr
