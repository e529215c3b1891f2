"""Presses a push button of a running program as assistive technology does, through the accessibility bus.
Exits 1 while the program or the button is not there. Usage: press.py PROGRAM_NAME BUTTON_NAME"""
import sys

import pyatspi


def find(node, name):
    # An object that goes away while it is read is left out; the caller asks again.
    try:
        if node.getRoleName() == "push button" and node.name == name:
            return node
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return None
    for child in children:
        found = find(child, name) if child is not None else None
        if found is not None:
            return found
    return None


def main():
    for program in pyatspi.Registry.getDesktop(0):
        if program is not None and program.name == sys.argv[1]:
            button = find(program, sys.argv[2])
            if button is not None:
                button.queryAction().doAction(0)
                return 0
    return 1


sys.exit(main())
