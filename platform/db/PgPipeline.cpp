/*
 * Sends several SQL steps to PostgreSQL in one libpq pipeline over the connection the Qt driver
 * already holds, then collects their answers in the order sent. Parameters are turned into buffers
 * by bind, while result columns and cells are shaped like the Qt driver's own, so that
 * makeDbResult treats them as it does ordinary query results. run ties this together, and its
 * order is fixed by libpq: drain old results, enter pipeline mode, send, sync, read everything,
 * leave the mode.
 */
#include "platform/db/PgPipeline.h"

#include <QDateTime>
#include <QSqlField>

#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>

namespace zr::pgpipe {

namespace {

// Type oids whose values the Qt driver hands over as other than text.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
};
// The server stores a declared length plus 4 in the modifier, so varchar(20) reports 24.
constexpr int kVarHeader = 4; // what a type modifier adds to a declared length

// Decides the value type that describe later sees, so a type moved to another case here changes
// the resulting field type too. Types not listed are treated as text.
QMetaType metaTypeOf(Oid type) {
    switch (type) {
    case kBool:
        return QMetaType(QMetaType::Bool);
    case kInt8:
        return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
    case kOid:
        return QMetaType(QMetaType::Int);
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QMetaType(QMetaType::Double);
    case kDate:
        return QMetaType(QMetaType::QDate);
    case kTime:
    case kTimeTz:
        return QMetaType(QMetaType::QTime);
    case kTimestamp:
    case kTimestampTz:
        return QMetaType(QMetaType::QDateTime);
    case kBytea:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// The column as the Qt driver describes it: the declared length of a text, the digits and
// scale of a decimal.
QSqlField fieldOf(const PGresult* r, int i) {
    // The type oid is also stored on the field at the end, because describe needs it to recognise
    // SMALLINT and NUMERIC behind Qt's int and double.
    const Oid type = PQftype(r, i);
    QSqlField f(QString::fromUtf8(PQfname(r, i)), metaTypeOf(type));
    int length = PQfsize(r, i);
    int precision = PQfmod(r, i);
    if (type == kNumeric) {
        // The modifier packs digits in the upper 16 bits and scale in the lower, plus 4.
        // NUMERIC(10,2) gives 655366: shifted by 16 that is 10, and 655362 masked is 2. With -1
        // nothing was declared, both numbers stay -1, and describe makes the column Float.
        if (precision != -1) {
            length = precision >> 16;
            precision = (precision - kVarHeader) & 0xffff;
        }
    } else if (type == kTimestamp || type == kTimestampTz) {
        precision = 3;
    } else if (length == -1 && precision >= kVarHeader) {
        // A size of -1 marks a variable-length type. For varchar(20) the length becomes 20, while
        // text has no modifier, keeps -1 and ends as a memo.
        length = precision - kVarHeader;
        precision = -1;
    }
    f.setLength(length);
    f.setPrecision(precision);
    f.setSqlType(static_cast<int>(type));
    return f;
}

QTime timeOf(QStringView t) {
    // hh:mm:ss[.fraction][zone]; the fraction rounded to milliseconds.
    if (t.size() < 8)
        return QTime();
    // Fixed positions are enough, since the hour, minute and second have two digits each in the
    // ISO form.
    const int h = t.mid(0, 2).toInt(), m = t.mid(3, 2).toInt(), s = t.mid(6, 2).toInt();
    int ms = 0;
    if (t.size() > 9 && t[8] == u'.') {
        qsizetype end = 9;
        while (end < t.size() && t[end].isDigit())
            ++end;
        const double fraction = QStringLiteral("0.%1").arg(t.mid(9, end - 9)).toDouble();
        // ".5" gives 500. ".9996" would round to 1000, which QTime rejects, so the value is capped
        // at 999 instead of carrying into the seconds.
        ms = std::min(static_cast<int>(std::lround(fraction * 1000.0)), 999);
    }
    return QTime(h, m, s, ms);
}

// Parses the text form of a cell, since run asks for text results. The value type matches
// metaTypeOf except for NUMERIC, which stays text to keep its digits until convert reads it.
QVariant valueOf(const PGresult* r, int row, int col, Oid type) {
    // A null must be tested first, because PQgetvalue returns an empty string for it. The typed
    // null made here becomes an invalid QVariant in convert.
    if (PQgetisnull(r, row, col))
        return QVariant(metaTypeOf(type));
    const char* v = PQgetvalue(r, row, col);
    const int n = PQgetlength(r, row, col);
    switch (type) {
    case kBool:
        return QVariant(v[0] == 't');
    case kInt8:
        return QVariant(static_cast<qlonglong>(std::strtoll(v, nullptr, 10)));
    case kInt2:
    case kInt4:
    case kOid:
        return QVariant(static_cast<int>(std::strtol(v, nullptr, 10)));
    case kNumeric:
        // Exact decimals stay text, for our number readers.
        return QVariant(QString::fromLatin1(v, n));
    case kFloat4:
    case kFloat8:
        return QVariant(QString::fromLatin1(v, n).toDouble());
    case kDate:
        return QVariant(QDate::fromString(QString::fromLatin1(v, n), Qt::ISODate));
    case kTime:
    case kTimeTz:
        return QVariant(timeOf(QString::fromLatin1(v, n)));
    case kTimestamp:
    case kTimestampTz: {
        const QString t = QString::fromLatin1(v, n);
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        // In "2024-05-01 13:45:00+05:30" the date takes 10 characters and the time begins at index
        // 11, after the separator.
        const QStringView rest = QStringView(t).mid(11);
        const QTime tm = timeOf(rest);
        if (type == kTimestamp)
            return QVariant(QDateTime(d, tm));
        // The zone after the time: +hh, +hh:mm.
        qsizetype z = 8;
        // Starts behind hh:mm:ss and steps over any fraction to the sign of the zone. If there is
        // no sign, the offset stays 0, which means UTC.
        while (z < rest.size() && rest[z] != u'+' && rest[z] != u'-')
            ++z;
        int offset = 0;
        if (z < rest.size()) {
            const int sign = rest[z] == u'-' ? -1 : 1;
            offset = rest.mid(z + 1, 2).toInt() * 3600;
            // Minutes are present only when five more characters follow the sign: "+05:30" gives
            // 18000 + 1800 = 19800 seconds. The sign is applied after adding them, so "-03:30"
            // gives -12600.
            if (rest.size() >= z + 6)
                offset += rest.mid(z + 4, 2).toInt() * 60;
            offset *= sign;
        }
        return QVariant(QDateTime(d, tm, Qt::OffsetFromUTC, offset));
    }
    case kBytea: {
        size_t len = 0;
        // libpq allocates the decoded bytes, so they are copied into the QByteArray and then
        // released with PQfreemem, not free.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &len);
        if (!raw)
            return QVariant(QByteArray());
        QByteArray b(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(len));
        PQfreemem(raw);
        return QVariant(b);
    }
    default:
        return QVariant(QString::fromUtf8(v, n));
    }
}

// Copies everything out of the PGresult, which still belongs to the caller and may be cleared as
// soon as this returns.
DbResult rowsOf(const PGresult* r) {
    const int cols = PQnfields(r), count = PQntuples(r);
    QList<QSqlField> fields;
    std::vector<Oid> types;
    for (int i = 0; i < cols; ++i) {
        fields.append(fieldOf(r, i));
        types.push_back(PQftype(r, i));
    }
    QList<QVector<QVariant>> rows;
    rows.reserve(count);
    for (int k = 0; k < count; ++k) {
        QVector<QVariant> row(cols);
        for (int i = 0; i < cols; ++i)
            row[i] = valueOf(r, k, i, types[static_cast<size_t>(i)]);
        rows.append(std::move(row));
    }
    return makeDbResult(fields, std::move(rows), ServerType::PostgreSQL);
}

// With no result the message comes from the connection and the code stays empty, in which case
// classifyDbError falls back on the wording.
QSqlError errorOf(const PGresult* r, PGconn* conn) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
    return QSqlError(QStringLiteral("QPSQL: Unable to run the statements"), message,
                     QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
}

// A value in the form the server reads for a parameter of any type; bytes go in binary form.
struct Bound {
    // Owns the bytes that the pointers in values refer to, so a Bound must live until the send
    // call has returned.
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
};

Bound bind(const QList<QVariant>& values) {
    Bound b;
    b.texts.reserve(static_cast<size_t>(values.size()));
    for (const QVariant& v : values) {
        int format = 0;
        if (v.isNull()) {
            // The empty entry keeps the positions in step with the parameters; the loop below
            // replaces it with a null pointer.
            b.texts.emplace_back();
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
                b.texts.push_back(v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // 17 significant digits are enough for a double to come back unchanged from text.
                b.texts.push_back(QByteArray::number(v.toDouble(), 'g', 17));
                break;
            case QMetaType::QDateTime:
                // The wall-clock time, as the driver's own statements send it to the session.
                b.texts.push_back(v.toDateTime()
                                      .toLocalTime()
                                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                      .toLatin1());
                break;
            case QMetaType::QDate:
                b.texts.push_back(v.toDate().toString(Qt::ISODate).toLatin1());
                break;
            case QMetaType::QTime:
                b.texts.push_back(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1());
                break;
            case QMetaType::QByteArray:
                b.texts.push_back(v.toByteArray());
                // Format 1 is binary: the bytes go unescaped and may contain zeros, so the server
                // relies on the length given below.
                format = 1;
                break;
            default:
                b.texts.push_back(v.toString().toUtf8());
                break;
            }
        }
        b.formats.push_back(format);
    }
    // Pointers are taken once all texts are in place. A null pointer means SQL NULL, while an
    // empty string has a valid pointer and length 0, so the two stay distinct.
    for (size_t i = 0; i < b.texts.size(); ++i) {
        const bool null = values[static_cast<qsizetype>(i)].isNull();
        b.values.push_back(null ? nullptr : b.texts[i].constData());
        b.lengths.push_back(static_cast<int>(b.texts[i].size()));
    }
    return b;
}

} // namespace

// True means the pipeline ran to its end and the connection is usable, not that every step
// succeeded: the caller must look at each answer. False can come before anything was sent or after
// a connection loss midway, so it does not tell by itself which steps took effect.
bool run(const QVariant& driverHandle, const std::vector<Step>& steps, std::vector<Answer>& answers) {
    answers.assign(steps.size(), Answer());
    // The handle is an untyped pointer inside a QVariant, so its type name is checked before the
    // cast; another driver's handle ends here.
    if (qstrcmp(driverHandle.typeName(), "PGconn*") != 0 && qstrcmp(driverHandle.typeName(), "pg_conn*") != 0)
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(driverHandle.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return false;
    // The driver reads a finished query's last (empty) answer only before its next one.
    while (PGresult* left = PQgetResult(conn))
        PQclear(left);
    // libpq refuses pipeline mode while a command is still active, which is why old results are
    // drained first.
    if (PQenterPipelineMode(conn) != 1)
        return false;
    // What was sent, in order, by step: a prepare's answer counts only when it failed.
    std::vector<std::pair<size_t, bool>> sent; // step, is its prepare
    bool ok = true;
    for (size_t i = 0; i < steps.size() && ok; ++i) {
        const Step& s = steps[i];
        // Declared inside the loop so that the buffers outlive both sends of this step.
        const Bound b = bind(s.values);
        const int n = static_cast<int>(s.values.size());
        if (s.prepare) {
            // No parameter types are given, so the server infers them from the statement.
            ok = PQsendPrepare(conn, s.name.constData(), s.sql.constData(), 0, nullptr) == 1;
            sent.emplace_back(i, true);
        }
        if (!ok)
            break;
        // A step without a name is parsed and run in one go; a named one must have been prepared
        // earlier on this connection or just above.
        if (s.name.isEmpty())
            ok = PQsendQueryParams(conn, s.sql.constData(), n, nullptr, b.values.data(), b.lengths.data(),
                                   b.formats.data(), 0) == 1;
        else
            ok = PQsendQueryPrepared(conn, s.name.constData(), n, b.values.data(), b.lengths.data(),
                                     b.formats.data(), 0) == 1;
        sent.emplace_back(i, false);
    }
    // The sync marks where the server resumes after an error; commands between a failure and this
    // point are skipped.
    ok = ok && PQpipelineSync(conn) == 1;
    if (!ok) {

        PQexitPipelineMode(conn);
        return false;
    }
    // Answers carry no step number, so this list, kept in sending order, is what assigns them. A
    // step with a prepare takes two turns and fills the same Answer.
    for (const auto& [step, prepare] : sent) {
        Answer& a = answers[step];
        // Every command's answers end with a null result.
        for (PGresult* r = PQgetResult(conn); r; r = PQgetResult(conn)) {
            const ExecStatusType st = PQresultStatus(r);
            // Such a step keeps ran as false. If the second of three steps fails, the first has
            // its result, the second its error, and the third shows that it never ran.
            if (st == PGRES_PIPELINE_ABORTED) {
                // Skipped after an earlier failure.
            } else if (prepare) {
                // A failed prepare is the failure of the statement it was for.
                if (st == PGRES_COMMAND_OK) {
                    a.prepared = true;
                } else {
                    a.ran = true;
                    a.error = errorOf(r, conn);
                }
            } else if (!a.error.isValid()) {
                // Reached only while the step has no error, so a prepare failure recorded earlier
                // is not overwritten.
                a.ran = true;
                if (st == PGRES_TUPLES_OK) {
                    a.rows = rowsOf(r);
                    a.hasRows = true;
                } else if (st == PGRES_COMMAND_OK) {
                    const char* n = PQcmdTuples(r);
                    // PQcmdTuples gives "3" for an INSERT of three rows and an empty string for
                    // commands without a count, such as CREATE TABLE, which become -1.
                    a.affected = n && *n ? std::strtoll(n, nullptr, 10) : -1;
                } else {
                    a.error = errorOf(r, conn);
                }
            }
            // Cleared before the connection test, so leaving early does not leak the result; rows
            // and error texts have been copied by now.
            PQclear(r);
            if (PQstatus(conn) != CONNECTION_OK)
                return false;
        }
        if (PQstatus(conn) != CONNECTION_OK)
            return false;
    }
    // The sync point's answer, then back to one statement at a time.
    PGresult* sync = PQgetResult(conn);
    // The sync result has no null result after it, so a single read takes it.
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;

    PQclear(sync);
    // Pipeline mode can be left only when all results have been read, hence the sync test comes
    // first.
    return synced && PQexitPipelineMode(conn) == 1 && PQstatus(conn) == CONNECTION_OK;
}

} // namespace zr::pgpipe
