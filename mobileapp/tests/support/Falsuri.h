/*
 * Stands in for the two outer sides of the app's logic, so that it can be tested without a network
 * or a window. Calls going out are recorded and answered from a table or with neutral values,
 * while requests to the user are kept for the test to read and answer later. A separate fixture
 * sets up the global message table that the logic takes its texts from and frees it after the
 * test.
 */
#pragma once

// A server that answers from a table, and a window that records what it was asked to show.
#include "mobileapp/MainLogic.h"
#include "translation/GlobalTrsEngine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace zr::test {

class ConexiuneFalsa : public TConexiunePendar {
public:
    struct Apel {
        QString Metoda;
        QVariantList Intrari;
    };
    std::vector<Apel> Apeluri;
    // Answers by method name. A function given here gets the inputs and must return the outputs in
    // the method's order; it may also throw, to play a failed call.
    std::map<QString, std::function<QVariantList(const QVariantList&)>> Raspunsuri;
    int Deschideri = 0;

    void Open() override {
        // Opening cannot fail here; the count shows whether the logic connected again.
        ++Deschideri;
        FConnected = true;
    }
    QVariantList Executa(const TMetodaPendar& AMetoda, const QVariantList& AIntrari) override {
        // Recorded before the answer is looked up, so a call whose answer throws is counted too.
        Apeluri.push_back({AMetoda.Nume, AIntrari});
        const auto it = Raspunsuri.find(AMetoda.Nume);
        if (it != Raspunsuri.end())
            return it->second(AIntrari);
        // With no answer set, each declared output gets an empty, zero or false value, or the
        // current time, so the list has the length the caller expects.
        QVariantList o;
        for (const TTipParamPendar t : AMetoda.TipuriIesiri())
            o << (t == TTipParamPendar::String    ? QVariant(QString())
                  : t == TTipParamPendar::Integer ? QVariant(0)
                  : t == TTipParamPendar::Boolean ? QVariant(false)
                                                  : QVariant(QDateTime::currentDateTime()));
        return o;
    }
    QStringList Metode() const {
        QStringList l;
        for (const Apel& a : Apeluri)
            l << a.Metoda;
        return l;
    }
    int Numar(const QString& AMetoda) const { return static_cast<int>(Metode().count(AMetoda)); }
};

class VedereFalsa : public TVederePendar {
public:
    QStringList Mesaje;
    QString Caption;
    std::function<void(const QString&)> LaOk;
    bool Setari = false;
    int CameraOprita = 0;

    void ArataMesaj(const QString& AText) override { Mesaje << AText; }
    void CereValoare(const QString& ACaption, std::function<void(const QString&)> ALaOk) override {
        // Returns at once without an answer. The test calls LaOk with a value when it wants the
        // user to have confirmed, or leaves it for a cancel.
        Caption = ACaption;
        LaOk = std::move(ALaOk);
    }
    bool SetariDeschise() const override { return Setari; }
    void OpresteCamera() override { ++CameraOprita; }
};

// The message table of an engine without tables: the Romanian texts.
class CuMotorGlobal : public ::testing::Test {
protected:
    QTemporaryDir fara;
    // The folder is empty, so no table is found.
    void SetUp() override { CreateGlobalTrsEngine(fara.path(), QStringLiteral("Romana")); }
    void TearDown() override { FreeGlobalTrsEngine(); }
};

} // namespace zr::test
