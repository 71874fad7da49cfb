/*
 * Appends time-stamped lines to one log file per month and can store a block of bytes beside it in
 * a file of its own. Each write picks the month file from the current time, so the log moves on to
 * a new file without being told. The open file and its month are shared state guarded by FLock. A
 * single global log, absent until it is set, serves callers that only have a text to write.
 */
#include "graphics/ZRLog.h"

#include "foundation/FunctiiGenerale.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

#include <QMutexLocker>

#include <unistd.h>

namespace zr {

namespace {

std::unique_ptr<TZRLog>& globalLog() {
    // Created on first use, so it is ready even for code that runs during static initialization.
    static std::unique_ptr<TZRLog> log;
    return log;
}

QString timeStamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy.MM.dd hh.mm.ss.zzz"));
}

// Only letters and digits: the extension must not turn the file name into another path.
QString safeExtension(const QString& AExt) {
    QString out;
    for (QChar c : AExt)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
    return out.left(16);
}

} // namespace

TZRLog::TZRLog(const QString& AFolder, bool AEnabled)
    : Now([] { return QDateTime::currentDateTime(); }), MemoryUsed([] { return MemorieFolosita(); }),
      FFolder(AFolder), FEnabled(AEnabled) {}

TZRLog::~TZRLog() {
    CloseFile();
}

void TZRLog::CloseFile() {
    QMutexLocker lock(&FLock);
    FFile.reset();
    FMonth.clear();
}

void TZRLog::OpenMonthFile(const QDateTime& ATime) {
    QMutexLocker lock(&FLock);
    openMonthFileLocked(ATime);
}

// Expects FLock to be held by the caller, which lets Write choose the file and append its line
// under one lock.
void TZRLog::openMonthFileLocked(const QDateTime& ATime) {
    const QString month = ATime.toString(QStringLiteral("yyyy-MM"));
    if (FFile && month == FMonth)
        return;
    // Forgotten before the new file is opened, so after a failed open the next write tries again.
    FFile.reset();
    FMonth.clear();
    auto file = std::make_unique<QFile>(FFolder + QStringLiteral("Log") + month + QStringLiteral(".log"));
    if (!file->open(QIODevice::ReadWrite))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(file->fileName(), file->errorString()));
    // Opening for read and write keeps the existing content, and the seek makes new lines follow
    // it.
    file->seek(file->size());
    FFile = std::move(file);
    FMonth = month;
}

void TZRLog::Write(const QString& AText, const QByteArray* AStream, bool AFlush, const QString& AExt) {
    if (!FEnabled || AText.isEmpty())
        return;
    // Read once, so the line, the month file and the name of the side file agree on the time.
    const QDateTime t = Now();
    const QString line = timeStamp(t) + QStringLiteral("  ") + QString::number(MemoryUsed() / 1024) +
                         QStringLiteral(" KB  ") + AText + QStringLiteral("\r\n");
    const QByteArray bytes = stringToAnsi(line);
    {
        QMutexLocker lock(&FLock);
        openMonthFileLocked(t);
        if (FFile->write(bytes) != bytes.size())
            throw EWriteError(
                QStringLiteral("Cannot write \"%1\". %2").arg(FFile->fileName(), FFile->errorString()));
        // Handed to the system at once, so a reader (or a crash) sees every line written;
        // with AFlush it also reaches the disk.
        FFile->flush();
        if (AFlush)
            ::fsync(FFile->handle());
    }
    if (AStream) {
        QFile side(FFolder + timeStamp(t) + u'.' + safeExtension(AExt));
        if (!side.open(QIODevice::WriteOnly) || side.write(*AStream) != AStream->size())
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(side.fileName(), side.errorString()));
    }
}

TZRLog* ImageLog() {
    return globalLog().get();
}

void SetImageLog(std::unique_ptr<TZRLog> ALog) {
    // Destroys the previous log and closes its file, so pointers obtained earlier from ImageLog
    // must no longer be used.
    globalLog() = std::move(ALog);
}

void ImageLogWrite(const QString& AText) {
    // Without a log set, the text is dropped silently.
    if (TZRLog* log = ImageLog())
        log->Write(AText);
}

} // namespace zr
