/*
 * Keeps a map of documents and, beside it, row and field indexes that hold plain pointers into the
 * map's nodes and the documents' data. rows() and field() build an index when first asked; from
 * then on put() and erase() patch it in place. Row numbers are positions in id order, so adding or
 * removing a document renumbers the rows after it in each field. The order of steps in those two
 * methods matters, because the indexes own nothing they point to.
 */
#include "cloud_bridge/local/collection.h"

#include "cloud_bridge/local/document_writes.h"

#include <algorithm>

namespace cloud::local {
namespace {

using Field = Collection::Field;

// The field's order of rows: by value, then by row.
bool before(const Field &f, int a, int b)
{
    // Both rows must have a value; rows without one never enter the sorted list.
    const int c = compareValues(*f.values[size_t(a)], *f.values[size_t(b)]);
    return c != 0 ? c < 0 : a < b;
}

// Where row r is, or belongs, among the field's sorted rows.
std::vector<int>::iterator place(Field &f, int r)
{
    return std::lower_bound(f.sorted.begin(), f.sorted.end(), r, [&](int a, int b) { return before(f, a, b); });
}

void addToOrder(Field &f, int r)
{
    // Stays -1 while the ranks are shifted below, so the new row is not moved along with the
    // others.
    f.rank[size_t(r)] = -1;
    if (!f.values[size_t(r)])
        return;
    const auto at = f.sorted.insert(place(f, r), r);
    const auto same = [&](std::vector<int>::iterator other) {
        return compareValues(*f.values[size_t(*other)], *f.values[size_t(r)]) == 0;
    };
    if (at != f.sorted.begin() && same(at - 1)) {
        f.rank[size_t(r)] = f.rank[size_t(*(at - 1))];
    } else if (at + 1 != f.sorted.end() && same(at + 1)) {
        f.rank[size_t(r)] = f.rank[size_t(*(at + 1))];
    } else {
        // A new distinct value: the ranks above it move up.
        const int rank = at == f.sorted.begin() ? 0 : f.rank[size_t(*(at - 1))] + 1;
        // With values 10, 20, 20 the ranks are 0, 1, 1. Adding 15 gives it rank 1 and moves both
        // 20s to 2. Rows without a value stay at -1.
        for (int &k : f.rank)
            if (k >= rank)
                ++k;
        f.rank[size_t(r)] = rank;
    }
}

void removeFromOrder(Field &f, int r)
{
    // Works from ranks alone and never reads f.values: when put() replaces a document, the old one
    // may already be gone and the stored pointer with it.
    const int rank = f.rank[size_t(r)];
    if (rank < 0)
        return;
    // The sorted rows are in rank order too.
    const auto at = std::lower_bound(f.sorted.begin(), f.sorted.end(), r, [&](int a, int b) {
        const int x = f.rank[size_t(a)], y = f.rank[size_t(b)];
        return x != y ? x < y : a < b;
    });
    const bool shared = (at != f.sorted.begin() && f.rank[size_t(*(at - 1))] == rank) ||
                        (at + 1 != f.sorted.end() && f.rank[size_t(*(at + 1))] == rank);
    f.sorted.erase(at);
    f.rank[size_t(r)] = -1;
    // The last row with its value leaves a gap in the ranks, which is closed here. Removing 10
    // from ranks 0, 1, 1 leaves 0, 0; removing one of the equal rows changes no other rank.
    if (!shared)
        for (int &k : f.rank)
            if (k > rank)
                --k;
}

}  // namespace

DocumentPtr Collection::find(const QString &id) const
{
    const auto it = docs_.find(id);
    return it == docs_.end() ? nullptr : it->second.doc;
}

int Collection::rowOf(const QString &id) const
{
    // For an id without a row this is the position where its row belongs. compareUtf8 has to order
    // ids as the map does.
    return int(std::partition_point(rows_.begin(), rows_.end(),
                                    [&](const QueryRow &r) { return compareUtf8(*r.id, id) < 0; }) -
               rows_.begin());
}

void Collection::put(const QString &id, DocumentPtr doc)
{
    const auto it = docs_.find(id);
    if (it != docs_.end()) {
        it->second.doc = std::move(doc);
        if (!hasRows_)
            return;
        const int r = rowOf(id);
        // The id and path pointers stay right, since the map node is kept; only the document is
        // new.
        rows_[size_t(r)].doc = it->second.doc.get();
        for (auto &[name, f] : fields_) {
            removeFromOrder(*f, r);
            f->values[size_t(r)] = lookupField(it->second.doc->data, f->path);
            addToOrder(*f, r);
        }
        return;
    }
    // Map nodes do not move when others come or go, so rows can point at the key and path stored
    // in them.
    const auto added = docs_.emplace(id, Document{std::move(doc), prefix_ + id}).first;
    if (!hasRows_)
        return;
    const int r = rowOf(id);
    rows_.insert(rows_.begin() + r, {&added->first, &added->second.path, added->second.doc.get()});
    for (auto &[name, f] : fields_) {
        // Renumbers before the new row joins. If row 2 is inserted, sorted rows 3, 1, 2 become 4,
        // 1, 3; their order by value is unchanged.
        for (int &s : f->sorted)
            if (s >= r)
                ++s;
        f->values.insert(f->values.begin() + r, lookupField(added->second.doc->data, f->path));
        f->rank.insert(f->rank.begin() + r, -1);
        addToOrder(*f, r);
    }
}

void Collection::erase(const QString &id)
{
    const auto it = docs_.find(id);
    if (it == docs_.end())
        return;
    if (hasRows_) {
        const int r = rowOf(id);
        for (auto &[name, f] : fields_) {
            // Has to come before the erasures below, while r still indexes this row's rank.
            removeFromOrder(*f, r);
            f->values.erase(f->values.begin() + r);
            f->rank.erase(f->rank.begin() + r);
            for (int &s : f->sorted)
                if (s > r)
                    --s;
        }
        rows_.erase(rows_.begin() + r);
    }
    // Last, because the rows and field values point into this entry. The shared document itself
    // lives on if a caller of find() still holds it.
    docs_.erase(it);
}

const std::vector<QueryRow> &Collection::rows() const
{
    if (!hasRows_) {
        rows_.reserve(docs_.size());
        for (const auto &[id, d] : docs_)
            rows_.push_back({&id, &d.path, d.doc.get()});
        hasRows_ = true;
    }
    return rows_;
}

const Collection::Field &Collection::field(const QString &name, const QStringList &path) const
{
    auto &slot = fields_[name];
    if (slot)
        return *slot;
    slot = std::make_unique<Field>();
    Field &f = *slot;
    f.path = path;
    // Also makes sure rows exist, without which put() and erase() would skip the fields.
    const auto &all = rows();
    f.values.reserve(all.size());
    for (const QueryRow &r : all)
        f.values.push_back(lookupField(r.doc->data, path));
    // Sorted on keys made once per row.
    std::vector<SortKey> keys;
    keys.reserve(f.values.size());
    for (int r = 0; r < int(f.values.size()); ++r)
        if (f.values[size_t(r)]) {
            // For now sorted lists the rows in row order, so that keys[i] belongs to row
            // sorted[i].
            f.sorted.push_back(r);
            keys.emplace_back(*f.values[size_t(r)]);
        }
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareKeys(keys[size_t(a)], keys[size_t(b)]);
        return c != 0 ? c < 0 : a < b;
    });
    f.rank.assign(f.values.size(), -1);
    int rank = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || compareKeys(keys[size_t(order[i - 1])], keys[size_t(order[i])]) != 0)
            ++rank;
        // Values 5, none, 3, 5 give sorted 0, 2, 3 and order 1, 0, 2. Row 2 gets rank 0, rows 0
        // and 3 rank 1, and row 1 keeps -1.
        f.rank[size_t(f.sorted[size_t(order[i])])] = rank;
    }
    // Turns positions in the key list into row numbers: 1, 0, 2 becomes 2, 0, 3 in that example.
    for (int &i : order)
        i = f.sorted[size_t(i)];
    f.sorted = std::move(order);
    return f;
}

}  // namespace cloud::local
