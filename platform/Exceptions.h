#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace zr {

// Root of every failure the system raises. The message is what the user sees,
// already translated where it comes from the message table.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define ZR_DECLARE_EXCEPTION(Name, Base)                                                                     \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

// A text or value that cannot be converted to the asked type.
ZR_DECLARE_EXCEPTION(EConvertError, Exception)
// A value outside the range its target can hold.
ZR_DECLARE_EXCEPTION(ERangeError, Exception)
// An index or argument outside what a list or routine accepts.
ZR_DECLARE_EXCEPTION(EArgumentOutOfRange, Exception)
ZR_DECLARE_EXCEPTION(EListError, Exception)
// File and stream failures.
ZR_DECLARE_EXCEPTION(EInOutError, Exception)
ZR_DECLARE_EXCEPTION(EFOpenError, EInOutError)
ZR_DECLARE_EXCEPTION(EFCreateError, EInOutError)
ZR_DECLARE_EXCEPTION(EReadError, EInOutError)
ZR_DECLARE_EXCEPTION(EWriteError, EInOutError)
ZR_DECLARE_EXCEPTION(EInvalidPath, EInOutError)
// A virtual operation called on a base that leaves it abstract.
ZR_DECLARE_EXCEPTION(EAbstractError, Exception)
// Zip containers and other packed formats that do not hold what they claim.
ZR_DECLARE_EXCEPTION(EZipError, Exception)
// In-memory tables: missing field, bad packet, bad filter, key violation.
ZR_DECLARE_EXCEPTION(EDataSetError, Exception)
// The database server refused a statement or the connection dropped.
ZR_DECLARE_EXCEPTION(EDatabaseError, Exception)
// Raised by the database layer itself: its text names statements, servers or drivers, so it is
// for the log, never for a user.
ZR_DECLARE_EXCEPTION(EDatabaseServerError, EDatabaseError)
// The connection to the database server is gone; the statement may or may not have run.
ZR_DECLARE_EXCEPTION(EDatabaseConnectionLost, EDatabaseError)
// The connection went while COMMIT was on its way: the server may or may not have committed,
// so a caller checks what was written before it offers to write it again.
ZR_DECLARE_EXCEPTION(EDatabaseCommitOutcomeUnknown, EDatabaseConnectionLost)
// A row would repeat the value of a unique key.
ZR_DECLARE_EXCEPTION(EDatabaseDuplicateKey, EDatabaseError)
// A column added to a table is already there.
ZR_DECLARE_EXCEPTION(EDatabaseDuplicateColumn, EDatabaseError)
// A printer that is not installed, or a print job that cannot be started or finished.
ZR_DECLARE_EXCEPTION(EPrinter, Exception)

} // namespace zr
