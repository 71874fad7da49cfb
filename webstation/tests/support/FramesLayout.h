#pragma once

// A web station whose layout shows every frame a worker uses: documents, picture 1, the station
// table, the text, the tracking frame, the window code, Text 20 and the location. Configuration
// W1 serves station 3, which reads windows; it gets a second window document (the demo's
// picture) so that "DOC2" has something to show, and its picture 1 is the window's own (the
// demo's profiles have none); its texts include Text 20.
#include "support/WebStationLive.h"

namespace zr::test {

inline const char* kFormaCuFrame = R"(<?xml version="1.0" standalone="yes"?>
<Base ID="1">
  <SidePanel Region="west" Width="38%" ID="2">
    <SidePanel Region="north" Height="55%" ID="4" PanelType="1"/>
    <CenterPanel Region="center" ID="5">
      <SidePanel Region="west" Width="50%" ID="8" PanelType="2"/>
      <CenterPanel Region="center" ID="9" PanelType="9"/>
    </CenterPanel>
  </SidePanel>
  <CenterPanel Region="center" ID="3">
    <SidePanel Region="north" Height="55%" ID="6" PanelType="11"/>
    <CenterPanel Region="center" ID="7">
      <SidePanel Region="west" Width="40%" ID="10" PanelType="4"/>
      <CenterPanel Region="center" ID="11">
        <SidePanel Region="north" Height="35%" ID="12" PanelType="14"/>
        <CenterPanel Region="center" ID="13">
          <SidePanel Region="west" Width="50%" ID="14" PanelType="10"/>
          <CenterPanel Region="center" ID="15" PanelType="13"/>
        </CenterPanel>
      </CenterPanel>
    </CenterPanel>
  </CenterPanel>
</Base>)";

inline void configureazaFrame(DbConnection& db, const QString& APrefix) {
    db.exec(QStringLiteral("UPDATE ") + APrefix +
                QStringLiteral("ConfigClient SET Forma=:f, Urmarire_ListaOf='X', Urmarire_ListaDesenFer='X', "
                               "Urmarire_DetaliiFer='X', Urmarire_ListaAcc='X', PrefixModifText20=:p, Post=3 "
                               "WHERE Cod='W1'"),
            {{QStringLiteral("f"), QString::fromUtf8(kFormaCuFrame)},
             {QStringLiteral("p"), QStringLiteral("T20:")}});
    db.exec(QStringLiteral("UPDATE ") + APrefix +
            QStringLiteral("Posturi SET NrDocFer='1,2', NrImgPr='', NrTextFer='1,6,20' WHERE Cod=3"));
}

// The demo gives its station tables to the first bar of each window only: the window itself
// gets the same table, so that the station table frame has rows for the window's code.
inline void tabelPentruFereastra(DbConnection& db, const QString& APrefix, const QString& ATabelProfile,
                                 const QString& ACod) {
    const QString prof2 = db.scalar(QStringLiteral("SELECT NumeFisProfile2 FROM ") + ATabelProfile +
                                        QStringLiteral(" WHERE CodBare=:c"),
                                    {{QStringLiteral("c"), ACod}})
                              .toString();
    ASSERT_FALSE(prof2.isEmpty());
    const DbResult r = db.query(QStringLiteral("SELECT Tab3 FROM ") + APrefix + prof2 +
                                QStringLiteral(" WHERE Tab3 IS NOT NULL"));
    ASSERT_GT(r.rowCount(), 0);
    db.exec(QStringLiteral("UPDATE ") + APrefix + prof2 + QStringLiteral(" SET Tab3=:t WHERE CodBare=:c"),
            {{QStringLiteral("t"), r.value(0, u"Tab3")}, {QStringLiteral("c"), ACod}});
}

} // namespace zr::test
