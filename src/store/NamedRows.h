#pragma once
// The rows that list the named groups of the register, or the named students or subjects of a
// group: one row for each name that is not empty, in the order of the table, carrying the
// entry's number. A gap in the names is skipped and the names after it are still listed.
#include <QString>
#include <QtGlobal>

#include "store/GradeStore.h"

namespace store {

// Adds the rows to a list box or a drop-down list; nameOf(n) gives the name of entry n.
template <class List, class NameOf>
void addNamedRows(List& list, qint32 count, const NameOf& nameOf) {
    for (qint32 n = 1; n <= count; ++n) {
        const QString name = nameOf(n);
        if (!name.isEmpty()) {
            list.addItem(name, n);
        }
    }
}

template <class List>
void addGroupRows(List& list, const GradeStore& store) {
    addNamedRows(list, kGroups, [&store](qint32 g) { return store.GroupName(g); });
}

// Expelled students are listed like the others.
template <class List>
void addStudentRows(List& list, const GradeStore& store, qint32 g) {
    addNamedRows(list, kStudents, [&store, g](qint32 s) { return store.StudName(g, s); });
}

template <class List>
void addSubjectRows(List& list, const GradeStore& store, qint32 g) {
    addNamedRows(list, kSubjects, [&store, g](qint32 p) { return store.PredmName(g, p); });
}

}  // namespace store
