#pragma once
// How a document is named to the user ("bill 58", "the change to purchase
// 1"): its name at the start of a sentence, its kind and its number. The
// names of a save in the record of lost saves (UnsettledSave::title) are
// made from these, in DocumentNames.cpp.
#include <QString>

// A document's name at the start of a sentence: "bill 58" gives "Bill 58".
QString documentTitle(const QString& document);
// The kind of a document: its name without its number ("bill", "held bill").
QString documentKind(const QString& document);
// Its number: "bill 58" gives "58" (empty when it has none).
QString documentNumber(const QString& document);
// A change to a stored document ("the change to purchase 1"), not a new one.
bool isChangeDocument(const QString& document);
