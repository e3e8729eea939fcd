#pragma once
// A full register for the benchmarks: every name and note filled, every entry a grade or,
// about one in six, an absence carrying its lesson's date.
#include <QDate>
#include <QString>

#include <array>
#include <random>

#include "store/GradeStore.h"

namespace benchsupport {

inline void fillFullRegister(store::GradeStore& s) {
    std::array<QString, store::kEntries> absences;
    for (int k = 0; k < store::kEntries; ++k) {
        absences[k] = "нб(" + QDate(2003, 9, 1).addDays(k * 2).toString("dd.MM.yyyy") + ")";
    }
    const QString grades[] = {"5", "4", "4", "3", "3", "2"};
    std::mt19937 random(2003);
    std::uniform_int_distribution<int> pick(0, 35);
    for (qint32 g = 1; g <= store::kGroups; ++g) {
        s.setGroupName(g, QString("ДРН-%1").arg(100 + g));
        for (qint32 st = 1; st <= store::kStudents; ++st) {
            s.setStudName(g, st, QString("Иванов%1 Пётр Сергеевич").arg(st));
            for (qint32 p = 1; p <= store::kSubjects; ++p) {
                for (qint32 k = 1; k <= store::kEntries; ++k) {
                    const int n = pick(random);
                    s.setOcenki(g, st, p, k, n < 6 ? absences[k - 1] : grades[n % 6]);
                }
            }
        }
        for (qint32 p = 1; p <= store::kSubjects; ++p) {
            s.setPredmName(g, p, QString("Дисциплина %1").arg(p));
            s.setPredmInfo(g, p, QString("лекции %1 ч, практика %2 ч").arg(p * 2).arg(p));
            s.setLessonCount(g, p, 60 + (g + p) % 40);
        }
    }
}

}  // namespace benchsupport
