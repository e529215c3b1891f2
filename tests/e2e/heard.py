"""Prints what a screen reader hears of a running program, read from the accessibility bus: one line for every
accessible object, "role|name|names of the objects that label it". Exits 1 while no program of that name is
on the bus. Usage: heard.py PROGRAM_NAME"""
import sys

import pyatspi


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def lines(node):
    # An object that goes away while it is read (a menu closing, a window changing) is left out; the caller
    # asks again.
    try:
        yield f"{node.getRoleName()}|{node.name}|{','.join(labels_of(node))}"
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        if child is not None:
            yield from lines(child)


def main():
    for program in pyatspi.Registry.getDesktop(0):
        if program is not None and program.name == sys.argv[1]:
            print("\n".join(lines(program)))
            return 0
    return 1


sys.exit(main())
