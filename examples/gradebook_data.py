"""Writers of a grade-book data folder: the grade, personal-data and sick-leave workbooks
of a group and its photos, from plain Python data.

Rows and columns count from 1, as the program's Cells(row, col) does. A cell value is None
(nothing written), a str (text; "" gives a blank cell), an int or float (a number), a bool,
or a datetime.date, datetime.datetime or datetime.time (a number shown in the Russian date
or time format). The writers check nothing against the program's limits, so that tests can
also write the workbooks the program has to cope with.

Run under /usr/bin/python3: xlwt and PIL are Debian's python3-xlwt and python3-pil.
"""

import datetime as dt
import os
from dataclasses import dataclass, field
from typing import Mapping, Optional, Sequence

import xlwt
from PIL import Image, ImageDraw, ImageFont

# The folders of a data folder. The program writes base.txt and the report files into "base"
# and "print" but never creates a folder, so they must exist from the start.
DATA_FOLDERS = ("base", "EXCEL", "info", "medic", "print")

INFO_SHEET = "INFO"
DEFAULT_PHOTO = "1.jpg"
ABSENT = "нб"
NOT_TAKEN = "-"
SICK = "б"
EXPELLED = "да"
FUNDING_LETTERS = ("б", "к", "н")

# The program reads the student of number s on row s + 2 of the grade and personal-data
# workbooks, and on row s + 3 of the sick-leave workbook.
FIRST_STUDENT_ROW = 3
FIRST_SICK_STUDENT_ROW = 4
FIRST_LESSON_COLUMN = 3

_BOLD = xlwt.easyxf("font: bold on")
_FORMATS = (
    # datetime before date: a datetime is also a date.
    (dt.datetime, xlwt.easyxf(num_format_str="DD.MM.YYYY HH:MM:SS")),
    (dt.date, xlwt.easyxf(num_format_str="DD.MM.YYYY")),
    (dt.time, xlwt.easyxf(num_format_str="HH:MM:SS")),
)


@dataclass
class Sheet:
    """One sheet: its cells by (row, column), column widths in characters, bold rows."""

    name: str
    cells: dict = field(default_factory=dict)
    widths: Mapping[int, int] = field(default_factory=dict)
    bold_rows: Sequence[int] = ()

    def put_row(self, row: int, first_column: int, values: Sequence) -> None:
        for offset, value in enumerate(values):
            self.cells[(row, first_column + offset)] = value


def _style(value, bold: bool) -> xlwt.XFStyle:
    for kind, style in _FORMATS:
        if isinstance(value, kind):
            return style
    return _BOLD if bold else xlwt.Style.default_style


def write_workbook(path: str, sheets: Sequence[Sheet], active: int = 0) -> None:
    """Writes an .xls (BIFF8) workbook; `active` is the sheet that is active on opening."""
    book = xlwt.Workbook(encoding="utf-8")
    for sheet in sheets:
        out = book.add_sheet(sheet.name)
        for column, width in sheet.widths.items():
            out.col(column - 1).width = 256 * width
        for (row, column), value in sheet.cells.items():
            if value is not None:
                out.write(row - 1, column - 1, value, _style(value, row in sheet.bold_rows))
    book.active_sheet = active
    book.save(path)


@dataclass
class StudentRow:
    """A student's row: the name in column 2, then one cell per lesson or date from column 3."""

    name: str
    cells: Sequence = ()


@dataclass
class Subject:
    """One subject sheet of a grade workbook and its line on the INFO sheet."""

    name: str
    note: str = ""
    headers: Sequence = ()  # row 2 from column 3: the lesson dates
    rows: Sequence[StudentRow] = ()


def _register_sheet(name: str, title: str, headers: Sequence, heading_row: int,
                    rows: Sequence[StudentRow]) -> Sheet:
    """Title on row 1, headers on row 2 from column 3, "№" and "ФИО" on the heading row, the
    students below it."""
    widths = {1: 4, 2: 34}
    widths.update((FIRST_LESSON_COLUMN + i, 11) for i in range(len(headers)))
    sheet = Sheet(name, widths=widths, bold_rows=(1, 2, heading_row))
    sheet.cells[(1, 2)] = title or None
    sheet.put_row(2, FIRST_LESSON_COLUMN, headers)
    sheet.put_row(heading_row, 1, ["№", "ФИО"])
    for number, student in enumerate(rows, start=1):
        sheet.put_row(heading_row + number, 1, [number, student.name, *student.cells])
    return sheet


def grade_workbook_sheets(subjects: Sequence[Subject], title: str = "") -> list:
    """The INFO sheet (subject names and notes from row 2) and one sheet per subject."""
    info = Sheet(INFO_SHEET, widths={1: 20, 2: 40}, bold_rows=(1,))
    info.put_row(1, 1, ["Предмет", "Примечание"])
    sheets = [info]
    for row, subject in enumerate(subjects, start=2):
        info.put_row(row, 1, [subject.name, subject.note])
        sheets.append(_register_sheet(subject.name, f"{title}: {subject.name}" if title else "",
                                      subject.headers, FIRST_STUDENT_ROW - 1, subject.rows))
    return sheets


def write_grade_workbook(path: str, subjects: Sequence[Subject], title: str = "") -> None:
    write_workbook(path, grade_workbook_sheets(subjects, title))


@dataclass
class Person:
    """One student's row of the personal-data workbook."""

    name: str
    born: Optional[dt.date] = None
    city_address: str = ""
    home_address: str = ""
    mother: str = ""
    mother_work: str = ""
    father: str = ""
    father_work: str = ""
    funding: str = ""  # "б", "к" or "н"
    expelled: str = ""  # "да" marks an expelled student


# Columns 1 to 11 of the personal-data workbook: heading on row 2, then the field shown.
PERSONAL_COLUMNS = (
    ("№", None, 4),
    ("ФИО", "name", 34),
    ("Дата рождения", "born", 12),
    ("Место жительства в Омске", "city_address", 40),
    ("Домашний адрес", "home_address", 40),
    ("Мать", "mother", 34),
    ("Место работы матери", "mother_work", 34),
    ("Отец", "father", 34),
    ("Место работы отца", "father_work", 34),
    ("Отметка", "funding", 8),
    ("Отчислен", "expelled", 9),
)


def personal_workbook_sheet(people: Sequence[Person], title: str = "") -> Sheet:
    sheet = Sheet("Лист1", widths={c: w for c, (_, _, w) in enumerate(PERSONAL_COLUMNS, 1)},
                  bold_rows=(1, 2))
    sheet.cells[(1, 2)] = title or None
    sheet.put_row(2, 1, [heading for heading, _, _ in PERSONAL_COLUMNS])
    for number, person in enumerate(people, start=1):
        sheet.put_row(FIRST_STUDENT_ROW + number - 1, 1,
                      [number if attr is None else getattr(person, attr) or None
                       for _, attr, _ in PERSONAL_COLUMNS])
    return sheet


def write_personal_workbook(path: str, people: Sequence[Person], title: str = "") -> None:
    write_workbook(path, [personal_workbook_sheet(people, title)])


def sick_workbook_sheet(dates: Sequence, rows: Sequence[StudentRow], title: str = "") -> Sheet:
    """Dates on row 2 from column 3, a heading row 3, student s on row s + 3."""
    return _register_sheet("Лист1", title, dates, FIRST_SICK_STUDENT_ROW - 1, rows)


def write_sick_workbook(path: str, dates: Sequence, rows: Sequence[StudentRow],
                        title: str = "") -> None:
    write_workbook(path, [sick_workbook_sheet(dates, rows, title)])


PHOTO_SIZE = (300, 400)
_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
_PLACEHOLDER_COLOUR = (200, 200, 200)


def _shade(colour, factor: float) -> tuple:
    return tuple(min(255, int(c * factor)) for c in colour)


def write_photo(path: str, initials: str = "", colour=_PLACEHOLDER_COLOUR,
                size=PHOTO_SIZE) -> None:
    """A portrait JPEG: a silhouette on a coloured background, the initials on its chest.

    Without initials and colour it is the neutral grey picture of a student without a photo.
    """
    width, height = size
    picture = Image.new("RGB", size, colour)
    draw = ImageDraw.Draw(picture)
    figure = _shade(colour, 0.6)
    head = width * 0.22
    centre_x, centre_y = width / 2, height * 0.36
    draw.ellipse((centre_x - head, centre_y - head * 1.2, centre_x + head, centre_y + head * 1.2),
                 fill=figure)
    draw.ellipse((width * 0.08, height * 0.64, width * 0.92, height * 1.3), fill=figure)
    # Without the font (fonts-dejavu-core) the picture is the silhouette alone.
    if initials and os.path.exists(_FONT_FILE):
        font = ImageFont.truetype(_FONT_FILE, int(height * 0.1))
        draw.text((centre_x, height * 0.84), initials, font=font, fill=(255, 255, 255),
                  anchor="mm")
    picture.save(path, "JPEG", quality=85)


@dataclass
class Photo:
    """A student's own picture, saved as the name + ".jpg"."""

    name: str
    initials: str
    colour: tuple


@dataclass
class Group:
    """Everything the data folder holds for one group."""

    name: str
    subjects: Sequence[Subject]
    people: Sequence[Person]
    sick_dates: Sequence
    sick_rows: Sequence[StudentRow]
    photos: Sequence[Photo] = ()


def check_component(name: str) -> str:
    """Refuses a name that cannot stand as one path component of the data folder."""
    if name in ("", ".", "..") or any(c in name for c in "/\\\0"):
        raise ValueError(f"not usable as a file name: {name!r}")
    return name


def make_data_folders(data_dir: str) -> None:
    """Creates the empty folders below an existing data folder."""
    for folder in DATA_FOLDERS:
        os.mkdir(os.path.join(data_dir, folder))


def write_group(data_dir: str, group: Group) -> None:
    """Writes EXCEL/<group>.xls, info/<group>/<group>.xls with foto/, medic/<group>/<group>.xls."""
    name = check_component(group.name)
    workbook = name + ".xls"
    info_dir = os.path.join(data_dir, "info", name)
    photo_dir = os.path.join(info_dir, "foto")
    medic_dir = os.path.join(data_dir, "medic", name)
    for folder in (info_dir, photo_dir, medic_dir):
        os.makedirs(folder)
    write_grade_workbook(os.path.join(data_dir, "EXCEL", workbook), group.subjects, name)
    write_personal_workbook(os.path.join(info_dir, workbook), group.people,
                            f"Личные данные студентов группы {name}")
    write_sick_workbook(os.path.join(medic_dir, workbook), group.sick_dates, group.sick_rows,
                        f"Больничные листы группы {name}")
    write_photo(os.path.join(photo_dir, DEFAULT_PHOTO))
    for photo in group.photos:
        write_photo(os.path.join(photo_dir, check_component(photo.name) + ".jpg"),
                    photo.initials, photo.colour)
