#pragma once

// The hand-held app's files in its home folder: Settings.ini, the cached configuration lists,
// the settings password and the shared password of the remote methods.
#include <QString>
#include <QStringList>

#include <functional>

namespace zr {

// The documents folder followed by "ZROrvell_Pendar/", created with its parents.
QString RadacinaPendar();

struct TSetariPendar {
    QString HostName;
    int LogoutAuto = 0;
    bool LogoutAutoBackgroud = true;
    QString DeviceID;
    QString ScanerType = QStringLiteral("ZXingDelphi"); // "ZXingDelphi", "ZXing" or "Zebra"
    QString Cod;
};

// Reads Settings.ini; gives the device its identifier (made by AIdentificatorNou) and saves it
// when the file has none. A scanner type other than "Zebra" and "ZXing" reads as "ZXingDelphi".
TSetariPendar LoadSettings(const QString& ARootPath, const std::function<QString()>& AIdentificatorNou);
// Writes HostName (trimmed), ScanerType, LogoutAuto and LogoutAutoBackgroud; the rest stays.
void SaveSettings(const QString& ARootPath, const TSetariPendar& ASetari);
// The chosen configuration, written at once.
void ScrieCodConfiguratie(const QString& ARootPath, const QString& ACod);

// The configuration lists cached by the last login: codes and names, one a line.
QStringList CitesteLista(const QString& ARootPath, const QString& ANumeFisier);

// The settings password: "pbkdf2$<iterations>$<salt>$<hash>" (PBKDF2-SHA256, base64).
QString HashParolaSetari(const QString& AParola);
bool ParolaSetariEsteHash(const QString& AStocat);
bool ParolaSetariPotrivita(const QString& AStocat, const QString& AIntrodus);
QString CitesteParolaSetari(const QString& ARootPath);
// Stores the hash; an empty password removes it.
void ScrieParolaSetari(const QString& ARootPath, const QString& AParola);
// The unlock check: no password stored, or the entry matches. A value still in clear text is
// replaced by its hash once it matched.
bool DeblocheazaSetari(const QString& ARootPath, const QString& AIntrodus);

// The remote-method password shared with the server, provisioned into the owner-only file
// "PendarSrv_Parola" of the home folder; a file others could read is made owner-only first.
// Empty when missing.
QString CitesteParolaServer(const QString& ARootPath);

} // namespace zr
