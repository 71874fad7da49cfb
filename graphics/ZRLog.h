#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

namespace zr {

// Monthly trace file of the picture loaders: folder + "Log" + "yyyy-MM" + ".log", one line per
// event with the time, the memory in use and the text. Several threads may write to one log.
class TZRLog {
public:
    // AFolder carries its own trailing separator: file names are appended to it as they are.
    TZRLog(const QString& AFolder, bool AEnabled);
    ~TZRLog();
    TZRLog(const TZRLog&) = delete;
    TZRLog& operator=(const TZRLog&) = delete;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    const QString& Folder() const { return FFolder; }

    // Nothing for an empty text or a disabled log. With AStream, the bytes also go to the file
    // folder + time stamp + "." + AExt. With AFlush the line reaches the disk before returning.
    void Write(const QString& AText, const QByteArray* AStream = nullptr, bool AFlush = false,
               const QString& AExt = QString());
    void OpenMonthFile(const QDateTime& ATime);
    void CloseFile();

    // The clock and the memory meter; tests replace them.
    std::function<QDateTime()> Now;
    std::function<qint64()> MemoryUsed;

private:
    void openMonthFileLocked(const QDateTime& ATime);

    QString FFolder;
    bool FEnabled = false;
    QMutex FLock;
    std::unique_ptr<QFile> FFile;
    QString FMonth;
};

// The program's image log; none unless a program installs one, so the loaders' trace lines
// go nowhere by default.
TZRLog* ImageLog();
void SetImageLog(std::unique_ptr<TZRLog> ALog);
// A trace line to the image log when there is one.
void ImageLogWrite(const QString& AText);

} // namespace zr
