#!/usr/bin/python3
# Reads a program over the desktop's accessibility bus, as a screen reader does:
#   atspi_reader.py tree APP     every object of the program, one a line:
#                                depth <tab> role <tab> name <tab> description <tab> showing|-
#   atspi_reader.py events APP   the name and description changes it announces, one a line as they
#                                come: event <tab> role <tab> name <tab> description
# APP is the program's name as the bus lists it (case ignored); exits 3 when it is not there.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def find_program(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        program = desktop.get_child_at_index(i)
        if program is not None and (program.get_name() or "").lower() == name.lower():
            return program
    return None


def text(value):
    return (value or "").replace("\t", " ").replace("\n", " ")


def line(*fields):
    print("\t".join(str(field) for field in fields), flush=True)


def tree(node, depth):
    showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
    line(depth, node.get_role_name(), text(node.get_name()), text(node.get_description()),
         "showing" if showing else "-")
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            tree(child, depth + 1)


def events(program):
    pid = program.get_process_id()

    def changed(event):
        source = event.source
        if source is None or source.get_process_id() != pid:
            return
        line(event.type, source.get_role_name(), text(source.get_name()), text(source.get_description()))

    listener = Atspi.EventListener.new(changed)
    for kind in ("object:property-change:accessible-name", "object:property-change:accessible-description"):
        listener.register(kind)
    line("listening")
    Atspi.event_main()


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("tree", "events"):
        sys.exit("usage: atspi_reader.py tree|events APP")
    program = find_program(sys.argv[2])
    if program is None:
        sys.exit(3)
    if sys.argv[1] == "tree":
        tree(program, 0)
    else:
        events(program)


main()
