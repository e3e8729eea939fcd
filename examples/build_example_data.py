"""Builds the example data folder: three groups with their grade, personal-data and
sick-leave workbooks and photos, but no text database, so that the first start of the
program leads to the update, as it does for a real user.

    /usr/bin/python3 examples/build_example_data.py TARGET_DIR

writes TARGET_DIR/data and refuses to run when TARGET_DIR already holds a data folder.
The output is the same at every run.
"""

import datetime as dt
import os
import random
import shutil
import sys
from dataclasses import dataclass

import gradebook_data as gd

SEED = 2026
SEMESTER_START = dt.date(2026, 9, 1)
SEMESTER_END = dt.date(2026, 12, 29)
HOLIDAYS = (dt.date(2026, 11, 4),)

# Subject: teacher, lessons a week, final assessment.
SUBJECTS = {
    "Математика": ("Петрова Н. А.", 3, "экзамен"),
    "Физика": ("Гуляев С. В.", 2, "экзамен"),
    "ИнЯз": ("Шмидт Е. К.", 2, "зачёт"),
    "Электроника": ("Воронцов А. П.", 2, "экзамен"),
    "История": ("Лаптева О. И.", 1, "зачёт"),
    "Информатика": ("Ким Д. Р.", 2, "зачёт"),
    "Черчение": ("Борисенко Т. Г.", 1, "зачёт"),
    "Физкультура": ("Мальцев И. Н.", 2, "зачёт"),
    "Электротехника": ("Воронцов А. П.", 2, "экзамен"),
    "Химия": ("Сафонова Л. М.", 1, "зачёт"),
}


@dataclass
class Plan:
    group: str  # at most 9 characters: the program takes the name up to a "." among the first 10
    students: int
    subjects: tuple
    not_taken: str  # the subject that one student does not take
    expelled_on: dt.date  # the expelled student's entries end here


PLANS = (
    Plan("ДРН-124", 12,
         ("Математика", "Физика", "ИнЯз", "Электроника", "История", "Информатика"),
         "ИнЯз", dt.date(2026, 10, 16)),
    Plan("ДРН-125", 15,
         ("Математика", "Физика", "ИнЯз", "Электроника", "Электротехника", "Черчение",
          "Физкультура", "Химия"),
         "Физкультура", dt.date(2026, 11, 20)),
    Plan("РЭТ-231", 9, ("Математика", "Электротехника", "Информатика", "ИнЯз"), "ИнЯз",
         dt.date(2026, 9, 30)),
)

# Surname: male and female forms.
SURNAMES = (
    ("Иванов", "Иванова"), ("Кузнецов", "Кузнецова"), ("Смирнов", "Смирнова"),
    ("Попов", "Попова"), ("Соколов", "Соколова"), ("Лебедев", "Лебедева"),
    ("Морозов", "Морозова"), ("Новиков", "Новикова"), ("Волков", "Волкова"),
    ("Зайцев", "Зайцева"), ("Павлов", "Павлова"), ("Семенов", "Семенова"),
    ("Голубев", "Голубева"), ("Виноградов", "Виноградова"), ("Богданов", "Богданова"),
    ("Тарасов", "Тарасова"), ("Белов", "Белова"), ("Комаров", "Комарова"),
    ("Орлов", "Орлова"), ("Киселев", "Киселева"), ("Макаров", "Макарова"),
    ("Андреев", "Андреева"), ("Ковальчук", "Ковальчук"), ("Шевченко", "Шевченко"),
    ("Бондаренко", "Бондаренко"), ("Яковлев", "Яковлева"), ("Григорьев", "Григорьева"),
    ("Романов", "Романова"), ("Вишневский", "Вишневская"), ("Жуков", "Жукова"),
    ("Сорокин", "Сорокина"), ("Ильин", "Ильина"), ("Гусев", "Гусева"),
    ("Титов", "Титова"), ("Кравченко", "Кравченко"), ("Медведев", "Медведева"),
)
MALE_NAMES = ("Александр", "Дмитрий", "Максим", "Сергей", "Андрей", "Алексей", "Артем",
              "Илья", "Кирилл", "Михаил", "Никита", "Егор", "Роман", "Владислав", "Денис")
FEMALE_NAMES = ("Анастасия", "Мария", "Дарья", "Анна", "Елизавета", "Полина", "Виктория",
                "Екатерина", "Софья", "Алина", "Ксения", "Валерия", "Юлия", "Татьяна")
# A father's name: the name, then the patronymics it gives a son and a daughter.
FATHERS = (
    ("Александр", "Александрович", "Александровна"), ("Сергей", "Сергеевич", "Сергеевна"),
    ("Владимир", "Владимирович", "Владимировна"), ("Андрей", "Андреевич", "Андреевна"),
    ("Олег", "Олегович", "Олеговна"), ("Игорь", "Игоревич", "Игоревна"),
    ("Юрий", "Юрьевич", "Юрьевна"), ("Николай", "Николаевич", "Николаевна"),
    ("Виктор", "Викторович", "Викторовна"), ("Евгений", "Евгеньевич", "Евгеньевна"),
    ("Павел", "Павлович", "Павловна"), ("Михаил", "Михайлович", "Михайловна"),
)
MOTHER_NAMES = ("Елена", "Ольга", "Наталья", "Ирина", "Светлана", "Татьяна", "Марина",
                "Людмила", "Галина", "Оксана")
STREETS = ("ул. Ленина", "ул. Маркса", "пр. Мира", "ул. 10 лет Октября", "ул. Красный Путь",
           "ул. Лермонтова", "ул. Нефтезаводская", "бул. Архитекторов", "ул. Масленникова",
           "ул. 70 лет Октября", "ул. Богдана Хмельницкого", "ул. Гагарина")
HOME_PLACES = ("Омская обл., г. Тара", "Омская обл., г. Калачинск", "Омская обл., г. Исилькуль",
               "Омская обл., р. п. Марьяновка", "Омская обл., с. Лузино",
               "Омская обл., г. Называевск", "Омская обл., р. п. Таврическое",
               "Новосибирская обл., г. Татарск")
HOSTEL = "общежитие № 2, ул. Красный Путь, д. 9, комн. {room}"
WORKPLACES = ("ОАО «Омский каучук», аппаратчик", "ПО «Полет», инженер-конструктор",
              "СОШ № 45, учитель", "ГКБ № 1, медсестра", "ООО «Омскводоканал», мастер",
              "ОАО «Омскэнерго», электромонтер", "ИП, предприниматель",
              "Омский НПЗ, оператор установки", "ТЦ «Континент», продавец",
              "ООО «Сибтранс», водитель", "детский сад № 112, воспитатель",
              "не работает", "пенсионер(ка)")
PHOTO_COLOURS = ((120, 160, 210), (200, 140, 120), (130, 190, 150), (190, 170, 110),
                 (170, 140, 200), (110, 180, 190))
GRADE_WEIGHTS = {  # a student's level: weights of the grades 2, 3, 4, 5
    "strong": (1, 3, 8, 12),
    "middle": (2, 8, 8, 3),
    "weak": (5, 9, 4, 1),
}
GAP_SHARE = 0.38  # lessons without a mark for the student
ABSENCE_SHARE = {"strong": 0.03, "middle": 0.07, "weak": 0.14}


def school_days():
    day, days = SEMESTER_START, []
    while day <= SEMESTER_END:
        if day.weekday() < 5 and day not in HOLIDAYS:
            days.append(day)
        day += dt.timedelta(days=1)
    return days


@dataclass
class Student:
    name: str
    initials: str
    level: str
    person: gd.Person
    sick: tuple = ()


def make_student(rng, taken):
    """A student with a name not in `taken`, parents and addresses."""
    while True:
        male = rng.random() < 0.55
        surname = rng.choice(SURNAMES)
        father = rng.choice(FATHERS)
        first = rng.choice(MALE_NAMES if male else FEMALE_NAMES)
        name = f"{surname[0 if male else 1]} {first} {father[1 if male else 2]}"
        if name not in taken:
            break
    local = rng.random() < 0.4
    street = f"{rng.choice(STREETS)}, д. {rng.randint(1, 120)}, кв. {rng.randint(1, 180)}"
    person = gd.Person(
        name=name,
        born=dt.date(2009, 1, 1) + dt.timedelta(days=rng.randint(-500, 500)),
        city_address=f"г. Омск, {street}" if local else HOSTEL.format(room=rng.randint(101, 520)),
        home_address=(f"г. Омск, {street}" if local else
                      f"{rng.choice(HOME_PLACES)}, {rng.choice(STREETS)}, д. {rng.randint(1, 60)}"),
        mother=f"{surname[1]} {rng.choice(MOTHER_NAMES)} {rng.choice(FATHERS)[2]}",
        mother_work=rng.choice(WORKPLACES),
    )
    if rng.random() < 0.85:  # some families without a father
        person.father = f"{surname[0]} {father[0]} {rng.choice(FATHERS)[1]}"
        person.father_work = rng.choice(WORKPLACES)
    level = rng.choices(tuple(GRADE_WEIGHTS), weights=(3, 5, 2))[0]
    initials = name.split()[1][0] + name.split()[0][0]
    return Student(name, initials, level, person)


def sick_spells(rng, days):
    """Runs of consecutive school days: one or two for about a third of the students."""
    spells = []
    for _ in range(rng.choices((0, 1, 2), weights=(13, 5, 2))[0]):
        start = rng.randrange(len(days) - 8)
        spells.extend(days[start:start + rng.randint(2, 7)])
    return tuple(sorted(set(spells)))


def lesson_dates(rng, days, per_week):
    weekdays = sorted(rng.sample(range(5), per_week))
    return [day for day in days if day.weekday() in weekdays]


def mark(rng, student, day, expelled_on):
    if expelled_on and day > expelled_on:
        return None
    if day in student.sick or rng.random() < ABSENCE_SHARE[student.level]:
        return gd.ABSENT
    if rng.random() < GAP_SHARE:
        return None
    return rng.choices((2, 3, 4, 5), weights=GRADE_WEIGHTS[student.level])[0]


def make_subject(rng, name, days, students, expelled, not_taking):
    teacher, per_week, final = SUBJECTS[name]
    dates = lesson_dates(rng, days, per_week)
    rows = []
    for student in students:
        if student is not_taking:
            cells = [gd.NOT_TAKEN]
        else:
            until = expelled[1] if student is expelled[0] else None
            cells = [mark(rng, student, day, until) for day in dates]
        rows.append(gd.StudentRow(student.name, cells))
    return gd.Subject(name, f"{teacher}, {2 * len(dates)} ч., {final}", dates, rows)


@dataclass
class Built:
    plan: Plan
    group: gd.Group
    expelled: str
    not_taking: str


def build_group(rng, plan, days):
    students = []
    for _ in range(plan.students):
        students.append(make_student(rng, {s.name for s in students}))
    students.sort(key=lambda s: s.name)
    for student in students:
        student.sick = sick_spells(rng, days)
    expelled, not_taking = rng.sample(students, 2)
    expelled.person.expelled = gd.EXPELLED
    expelled.sick = tuple(day for day in expelled.sick if day <= plan.expelled_on)
    # Every funding letter appears at least once; most students are on the budget.
    funding = list(gd.FUNDING_LETTERS) + rng.choices(gd.FUNDING_LETTERS, weights=(6, 3, 1),
                                                     k=len(students) - 3)
    rng.shuffle(funding)
    for student, letter in zip(students, funding):
        student.person.funding = letter

    subjects = [make_subject(rng, name, days, students,
                             expelled=(expelled, plan.expelled_on),
                             not_taking=not_taking if name == plan.not_taken else None)
                for name in plan.subjects]
    sick_rows = [gd.StudentRow(s.name, [gd.SICK if day in s.sick else None for day in days])
                 for s in students]
    with_photo = rng.sample(students, 4)
    photos = [gd.Photo(s.name, s.initials, rng.choice(PHOTO_COLOURS))
              for s in students if s in with_photo]
    group = gd.Group(plan.group, subjects, [s.person for s in students], days, sick_rows, photos)
    return Built(plan, group, expelled.name, not_taking.name)


def holds_data_folder(target):
    # The program finds its data folder without regard to case, so "Data" would be it too.
    return any(entry.casefold() == "data" for entry in os.listdir(target))


def summary(built, data_dir):
    lines = [f"Example data folder: {data_dir}"]
    for b in built:
        group = b.group
        lessons = ", ".join(f"{s.name} {len(s.headers)}" for s in group.subjects)
        lines += [f"  {group.name}: {len(group.people)} students, {len(group.photos)} photos; "
                  f"lessons: {lessons}",
                  f"    expelled: {b.expelled}; "
                  f"does not take {b.plan.not_taken}: {b.not_taking}"]
    return "\n".join(lines)


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} TARGET_DIR", file=sys.stderr)
        return 2
    target = argv[1]
    if not os.path.isdir(target):
        print(f"{target}: not a folder", file=sys.stderr)
        return 2
    data_dir = os.path.join(target, "data")
    try:
        if holds_data_folder(target):
            raise FileExistsError
        os.mkdir(data_dir)
    except FileExistsError:
        print(f"{target} already holds a data folder; it is left as it is", file=sys.stderr)
        return 1
    try:
        gd.make_data_folders(data_dir)
        rng = random.Random(SEED)
        days = school_days()
        built = [build_group(rng, plan, days) for plan in PLANS]
        for b in built:
            gd.write_group(data_dir, b.group)
    except BaseException:
        # Leave no half-written folder behind: the next run must find none.
        shutil.rmtree(data_dir, ignore_errors=True)
        raise
    print(summary(built, data_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
