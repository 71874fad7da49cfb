#pragma once

#include "platform/db/DbConnection.h"

namespace zr {

// One transaction on a connection: rolled back when it leaves scope without commit(), so an
// error on any path leaves nothing half written.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection& ADb) : m_db(ADb) { m_db.startTransaction(); }
    ~DbTransaction() {
        if (m_gata)
            return;
        // A failed rollback leaves the transaction to the server; the error that brought us
        // here is the one the caller must see.
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    void commit() {
        m_db.commit();
        m_gata = true;
    }
    // The transaction's last statement with its commit, in one exchange where the server allows.
    qint64 execAndCommit(const QString& sql, const SqlParams& params) {
        const qint64 n = m_db.execAndCommit(sql, params);
        m_gata = true;
        return n;
    }

private:
    DbConnection& m_db;
    bool m_gata = false;
};

} // namespace zr
