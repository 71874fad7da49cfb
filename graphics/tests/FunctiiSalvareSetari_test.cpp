/*
 * Tests the pure rules behind saved grid layouts: merging remembered columns with those of the
 * grid, default column widths, and the name of the settings file. The file name rule reads two
 * global variables, which its test sets and clears again.
 */
#include "graphics/FunctiiSalvareSetari.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(GridLayoutColumns, RememberedColumnsKeepTheirPlace) {
    using L = QList<TColPtSalvare>;
    // Columns present in the grid keep its order and widths. A remembered column that the grid
    // lacks is put back at its remembered index: X stood at 1, so it lands between A and B.
    struct {
        const char* why;
        L memorate, grila, rezultat;
    } cazuri[] = {
        {"nothing remembered", {}, {{"A", 10}, {"B", 20}}, {{"A", 10}, {"B", 20}}},
        {"grid widths win", {{"A", 1}, {"B", 2}}, {{"B", 20}, {"A", 10}}, {{"B", 20}, {"A", 10}}},
        {"missing column back at its place",
         {{"A", 1}, {"X", 5}, {"B", 2}},
         {{"A", 10}, {"B", 20}},
         {{"A", 10}, {"X", 5}, {"B", 20}}},
        {"missing column past the end",
         {{"A", 1}, {"B", 2}, {"C", 3}, {"X", 5}},
         {{"A", 10}},
         {{"A", 10}, {"B", 2}, {"C", 3}, {"X", 5}}},
        // Names compare exactly: "a" is another column than "A".
        {"exact names", {{"a", 7}}, {{"A", 10}}, {{"a", 7}, {"A", 10}}},
    };
    for (const auto& c : cazuri)
        EXPECT_EQ(CombinaColoaneSalvate(c.memorate, c.grila), c.rezultat) << c.why;
}

TEST(GridLayoutColumns, DefaultWidths) {
    struct {
        bool camp;
        const char* name;
        int size;
        FieldType type;
        int client, width;
    } cazuri[] = {
        {false, "", 0, FieldType::Unknown, 900, 70},
        {true, "Cod", 12, FieldType::String, 900, 84},
        {true, "Nr", 0, FieldType::Integer, 900, 50},
        {true, "Denumire", 100, FieldType::WideString, 900, 300},
        {true, "Denumire", 100, FieldType::WideString, 600, 200}, // a third of the client width
        {true, "Denumire", 100, FieldType::WideString, 33, 5}, // 33/3 = 11, then 33 - 30 = 3, then at least 5
    };
    for (const auto& c : cazuri)
        EXPECT_EQ(LatimeImplicitaColoana(c.camp, c.name, c.size, c.type, c.client), c.width)
            << c.name << c.client;
    EXPECT_EQ(LatimeImplicitaColoanaCx("Denumire", 100, 900), 300);
    // This variant does not stop at a third of the client width: 200 - 30 = 170. The last case has
    // size 0 and gives 14, equal to 7 pixels for each of the two letters in its name.
    EXPECT_EQ(LatimeImplicitaColoanaCx("Denumire", 100, 200), 170);
    EXPECT_EQ(LatimeImplicitaColoanaCx("Nr", 0, 900), 14);
}

TEST(GridLayoutColumns, FileNames) {
    CaleSetariGriduri = "/home/u/ZR/";
    NumeFisierSetariGriduri = "ZROrvellClient.INI";
    // The extension is added to the default name even though that already ends in one. A name
    // passed in is used as it is, and only a relative one gets the folder.
    EXPECT_EQ(FisierSetariGriduri(""), "/home/u/ZR/ZROrvellClient.INI.ini");
    EXPECT_EQ(FisierSetariGriduri("x.ini"), "/home/u/ZR/x.ini");
    EXPECT_EQ(FisierSetariGriduri("/tmp/y.ini"), "/tmp/y.ini");
    CaleSetariGriduri.clear();
    NumeFisierSetariGriduri.clear();
}

} // namespace
} // namespace zr
