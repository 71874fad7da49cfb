#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace zr {

struct TMetodaPendar;

// What runs one device session's calls: the API object, or a stand-in in the transport's tests.
// Created, called and destroyed on the session's own worker thread.
class TExecutantPendar {
public:
    virtual ~TExecutantPendar() = default;
    // The inputs in declared order in; the outputs, then the result, back. Failures raise.
    virtual QVariantList Apeleaza(const TMetodaPendar& AMetoda, const QVariantList& AIntrari) = 0;
    // A sentence of the server in the session's language (its Romanian wording is the key).
    virtual QString Traduce(const QString& ARomana) { return ARomana; }
    // About once per reaper interval while the session lives (an idle session gives back what it may).
    virtual void Tick() {}
};

using TFabricaExecutantPendar = std::function<std::unique_ptr<TExecutantPendar>()>;

} // namespace zr
