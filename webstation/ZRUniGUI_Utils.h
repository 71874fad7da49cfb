#pragma once

// The station screen's layout: the XML tree of split panels kept in a configuration's `Forma`,
// checked and turned into the panel tree the page builds, and the frames its leaves get.
#include "platform/Exceptions.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace zr {

// A layout that cannot be built; the message is already in the user's language.
ZR_DECLARE_EXCEPTION(ELayoutXML, Exception)

// The view a leaf shows (0 none, 1 documents ... 16 optimisation report).
inline constexpr int kNrTipuriPanel = 16;

struct TPanelXML {
    int ID = 0;
    int PanelType = 0;
    QString Region; // "west", "east", "north", "south" or "center"
    QString Width;  // "50%" or pixels; empty: unset
    QString Height;
    int Frame = 0;                   // the frame the leaf got (0: none)
    std::unique_ptr<TPanelXML> Side; // both set on a split, none on a leaf
    std::unique_ptr<TPanelXML> Center;
    bool Split() const { return Side != nullptr; }
    QJsonObject ToJson() const;
};

// The layout used when a configuration has none.
extern const QString kFormaXMLImplicita;

// Translates a Romanian text of the messages below into the user's language.
using TTraducere = std::function<QString(const QString&)>;

// Parses the text (the default layout when empty), fills the settings (panel ID + Name ->
// Value) and checks every value the page will use: regions, sizes, IDs and types. Raises
// ELayoutXML for a layout that cannot be built, EZRXMLError for text that is not XML.
std::unique_ptr<TPanelXML> ConstruiestePaneluriDinXML(const QString& AText, QMap<QString, QString>& ASetari,
                                                      const TTraducere& Tr);
// Gives the leaves their frames in creation order: the first leaf of each type gets it; at a
// second leaf of a type already given the walk stops, it and every leaf after stay empty.
// Returns the types given.
QList<int> AtribuieFrameLaFrunze(TPanelXML& ARadacina);

} // namespace zr
