/*
 * Cuts ids into runs: at the default size 65 ids give 30, 30 and 5, and no ids give no run.
 */
#include "main/in_query.h"

namespace korvane {

QList<QStringList> idChunks(const QStringList &ids, int size)
{
    QList<QStringList> chunks;
    // size is also the step, so it must be at least 1.
    for (qsizetype i = 0; i < ids.size(); i += size)
        chunks.append(ids.mid(i, size));
    return chunks;
}

}  // namespace korvane
