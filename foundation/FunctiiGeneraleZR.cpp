#include "foundation/FunctiiGeneraleZR.h"

#include "platform/dataset/ClientDataSet.h"

#include <QSet>

#include <memory>
#include <mutex>

namespace zr {

namespace {

// The hooks are shared by every session thread of a server: a reader takes a reference to
// the installed function under the lock and calls it outside, so a slow or re-entrant
// translator never blocks an installer or deadlocks.
std::mutex mutexHooks;
std::shared_ptr<const TTraduceNumeCampFunc> hookNumeCamp;
std::shared_ptr<const TTraduceTextFunc> hookText;

template <typename F> void Instaleaza(std::shared_ptr<const F>& hook, F func) {
    auto nou = func ? std::make_shared<const F>(std::move(func)) : nullptr;
    std::lock_guard lock(mutexHooks);
    hook = std::move(nou);
}

template <typename F> std::shared_ptr<const F> Citeste(const std::shared_ptr<const F>& hook) {
    std::lock_guard lock(mutexHooks);
    return hook;
}

} // namespace

void InstaleazaTraducereNumeCamp(TTraduceNumeCampFunc AFunc) {
    Instaleaza(hookNumeCamp, std::move(AFunc));
}

void InstaleazaTraducereTextGlobal(TTraduceTextFunc AFunc) {
    Instaleaza(hookText, std::move(AFunc));
}

bool AreTraducereNumeCamp() {
    return Citeste(hookNumeCamp) != nullptr;
}

QString TraduceNumeCamp(const QString& AFieldName) {
    const auto f = Citeste(hookNumeCamp);
    return f ? (*f)(AFieldName) : AFieldName;
}

QString TraduceTextGlobal(const QString& AText) {
    const auto f = Citeste(hookText);
    return f ? (*f)(AText) : AText;
}

// ---- Currency table layout and the "IDUnicOferta IN (" filter builders

namespace {

// Builds the groups; a value already listed is found in a set of the values themselves, as a
// test on the text built so far would also drop "12" once "123" is there.
class FiltruIDUnicOferta {
public:
    FiltruIDUnicOferta(int nrMax, ServerType server) : m_nrMax(nrMax), m_server(server) {}

    void Adauga(const QString& v) {
        if (m_vazute.contains(v))
            return;
        m_vazute.insert(v);
        if (m_n == 0)
            m_text += m_text.isEmpty() ? QStringLiteral("IDUnicOferta IN (")
                                       : QStringLiteral(" OR IDUnicOferta IN (");
        QString literal = v;
        // MariaDB reads a backslash in a literal as an escape: a value ending in one would end
        // the literal early.
        if (m_server == ServerType::MySQL)
            literal.replace(u'\\', QStringLiteral("\\\\"));
        literal.replace(u'\'', QStringLiteral("''"));
        m_text += u'\'' + literal + QStringLiteral("',");
        if (++m_n == m_nrMax) {
            m_text.back() = u')';
            m_n = 0;
        }
    }

    QString Text() const {
        QString t = m_text;
        if (t.endsWith(u','))
            t.back() = u')';
        return t;
    }

private:
    int m_nrMax;
    ServerType m_server;
    int m_n = 0;
    QString m_text;
    QSet<QString> m_vazute;
};

class ControaleOprite {
public:
    explicit ControaleOprite(ClientDataSet& ds) : m_ds(ds) { m_ds.DisableControls(); }
    ~ControaleOprite() { m_ds.EnableControls(); }
    ControaleOprite(const ControaleOprite&) = delete;
    ControaleOprite& operator=(const ControaleOprite&) = delete;

private:
    ClientDataSet& m_ds;
};

} // namespace

QString FiltruIDUnicOfertaDinQuery(ClientDataSet& Query, int NrMaxInLista, ServerType Server) {
    FiltruIDUnicOferta filtru(NrMaxInLista, Server);
    {
        ControaleOprite oprite(Query);
        const Field* camp = Query.FieldByName(u"IDUnicOferta");
        Query.First();
        while (!Query.Eof()) {
            filtru.Adauga(camp->AsString());
            Query.Next();
        }
    }
    const QString t = filtru.Text();
    return u'(' + (t.isEmpty() ? QStringLiteral("1=0") : t) + u')';
}

QString FiltruIDUnicOfertaDinLista(const QStringList& Lista, int NrMaxInLista, ServerType Server) {
    FiltruIDUnicOferta filtru(NrMaxInLista, Server);
    for (const QString& v : Lista)
        filtru.Adauga(v);
    const QString t = filtru.Text();
    return t.isEmpty() ? QString() : u'(' + t + u')';
}

void CreeazaStructuraValuta(ClientDataSet& ADataSet) {
    ADataSet.Close();
    // An order left from an earlier layout would name a removed index or columns.
    ADataSet.SetIndexName(QString());
    ADataSet.ClearIndexDefs();
    FieldDefList& defs = ADataSet.FieldDefs();
    defs.Clear();
    defs.Add(QStringLiteral("Categorie"), FieldType::WideString, 30);
    defs.Add(QStringLiteral("Valuta"), FieldType::WideString, 3);
    defs.Add(QStringLiteral("PretCuTaxe"), FieldType::Float);
    ADataSet.CreateDataSet();
    ADataSet.SetLogChanges(false);
}

} // namespace zr
