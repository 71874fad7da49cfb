/*
 * Passes trace lines from any thread to one process-wide sink: an atomic flag switches the trace
 * and a mutex guards the sink.
 */
#include "platform/db/SqlTrace.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <atomic>

namespace zr {

namespace {

Q_LOGGING_CATEGORY(sqlTraceCategory, "zr.sql")

std::atomic<bool> traceOn{false};
// Guards traceSink.
QMutex traceLock;
SqlTrace::Sink traceSink;

} // namespace

namespace SqlTrace {

void setEnabled(bool enabled) {
    traceOn.store(enabled);
}

bool isEnabled() {
    return traceOn.load();
}

void setSink(Sink sink) {
    QMutexLocker lock(&traceLock);
    traceSink = std::move(sink);
}

void write(const QString& connectionName, const QString& text) {
    if (!traceOn.load())
        return;
    const QString line = QStringLiteral("[%1] %2").arg(connectionName, text);
    // Held while the sink runs, so lines arrive one at a time; a sink must not call write or
    // setSink itself, as this mutex is not recursive.
    QMutexLocker lock(&traceLock);
    if (traceSink)
        traceSink(line);
    else
        qCInfo(sqlTraceCategory).noquote() << line;
}

QString redactSecrets(const QString& sql) {
    // Doubled quotes and backslash pairs count as part of the text, so PWD='a''b' becomes
    // PWD='***' as a whole.
    static const QRegularExpression secret(
        QStringLiteral("\\b(PASSWORD|IDENTIFIED\\s+BY|PWD)(\\s*=?\\s*\\(?\\s*)[NE]?'(?:[^'\\\\]|''|\\\\.)*'"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(secret, QStringLiteral("\\1\\2'***'"));
    return out;
}

} // namespace SqlTrace
} // namespace zr
