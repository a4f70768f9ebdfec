#pragma once
// Which captions of a grid's caption row a user cannot read in full: every
// shown column narrower than its caption as the caption row draws it.
#include <QStringList>

class QTableWidget;

namespace testenv {

QStringList cutCaptions(const QTableWidget* grid);

} // namespace testenv
