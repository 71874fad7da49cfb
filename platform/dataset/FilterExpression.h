#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zr {

class DataStore;

// A local filter expression, parsed once into a tree and evaluated per row.
//
// Grammar (keywords in any case):
//   expr      := term { OR term }
//   term      := factor { AND factor }
//   factor    := NOT factor | predicate
//   predicate := value [ op value | [NOT] LIKE value | IS [NOT] NULL | [NOT] IN ( value {, value} ) ]
//   op        := = | <> | != | < | <= | > | >=
//   value     := ( expr ) | LOWER ( value ) | UPPER ( value ) | field | text | number | TRUE | FALSE
//   field     := Name | [Any name]
//   text      := 'it''s'        number := [-]12 | 12.5 | 1e-10 (the regional decimal separator
//                               is accepted too, except inside IN lists)
// A text compared with a date field is read as a date: "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss]",
// or the regional short date format optionally followed by a time. A text compared with a
// number field is read as a number. LIKE takes % (any run) and _ (one character). Comparisons
// with null are neither true nor false; a row passes only when the whole expression is true.
// Texts compare by UTF-16 code unit, ignoring case when foCaseInsensitive is set.
class FilterExpression {
public:
    ~FilterExpression();
    // Raises EDataSetError "Filter expression error at position N: ..." for text outside the grammar.
    static std::unique_ptr<FilterExpression> parse(const QString& text);

    // Resolves field names and reads literals against the table's columns. Raises EDataSetError
    // naming the position of an unknown field or a literal that does not fit its field.
    void bind(const DataStore& store);
    bool isBound(const DataStore* store) const { return m_boundTo == store; }
    bool matches(const DataStore& store, int row, FilterOptions options) const;
    // One flag per column: 1 when the expression reads it.
    std::vector<std::uint8_t> usedColumns(int columnCount) const;

    struct Node;

private:
    FilterExpression();
    std::vector<Node> m_nodes;
    int m_root = -1;
    QString m_text;
    const DataStore* m_boundTo = nullptr;
    friend class FilterParser;
    friend class FilterEvaluator;
};

} // namespace zr
