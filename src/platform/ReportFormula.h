#pragma once
// Selection formulas: the conditions a window gives a report, compiled into
// an SQL condition with bound values.
//
// The language, as the windows write it:
//   formula    := (empty) | condition { ("and" | "And" | "AND") condition }
//   condition  := field operator value
//   field      := "{" Table "." Field "}"
//   operator   := "=" | "<>" | "<" | ">" | "<=" | ">="
//   value      := number | 'text' | "text" | date(Y,M,D)
// A quote inside a text is written twice ('O''Brien'). Keywords and names
// ignore letter case. An empty formula selects every row.
//
// Tables must be tables the report reads and fields must exist there; the
// value must suit the field (a number for a number field, a quoted text for a
// text field, date(...) for a date field). A date comparison covers whole
// days: a stored date and time on that day is "= date(...)", and
// "<= date(...)" takes the whole of that day.
//
// The result names only checked tables and fields; every value is a bound
// parameter, never part of the SQL text.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace report {

enum class FieldType { Unknown, Number, Text, Date };

struct FieldInfo {
    QString sql;        // Alias.Column, as it goes into the SQL
    FieldType type = FieldType::Unknown;
};

// The tables a report reads and their fields, by name (letter case ignored).
class FieldCatalog {
public:
    void addField(const QString& alias, const QString& column, FieldType type);
    void addTable(const QString& alias);
    bool hasTable(const QString& alias) const;
    const FieldInfo* field(const QString& alias, const QString& column) const;
    // The alias as the report spells it.
    QString tableName(const QString& alias) const;

private:
    struct Table {
        QString alias;
        QHash<QString, FieldInfo> fields; // lower-case column name
    };
    QHash<QString, Table> m_tables;       // lower-case alias
};

struct CompiledFormula {
    QString where;          // empty: every row
    QVariantList params;    // in the order of the ? marks: qlonglong, double, QString or QDate
    // The date range the formula selects on its first date field, when it
    // has one (shown under the report title).
    QDate periodFrom;
    QDate periodTo;
};

// Compiles a formula. On failure returns false and says what is wrong, in
// words a user can act on, with the character position (1 = first).
bool compileFormula(const QString& formula, const FieldCatalog& catalog, CompiledFormula* out, QString* error);

} // namespace report
