"""Runs the cases of messages.txt: each broken source through the command
its case names, as installed (quorix-check, quorix-build), in a folder of its
own, and compares the status and the whole output with the table.

usage: messages_test.py QRXCHECK QRXBUILD messages.txt
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def cases(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    blocks = text.split("\n=== ")[1:]
    if not blocks:
        sys.exit(f"{path} holds no case")
    for block in blocks:
        lines = block.split("\n")
        name, command = lines[0], lines[1]
        if not command.startswith("$ "):
            sys.exit(f"case {name!r}: the line after its name is not a command")
        end = next(i for i, l in enumerate(lines) if l.startswith("--- exit "))
        source = "\n".join(lines[2:end]).rstrip("\n") + "\n"
        status = int(lines[end][len("--- exit "):])
        output = "\n".join(lines[end + 1:]).rstrip("\n") + "\n"
        yield name, shlex.split(command[2:]), source, status, output


def main():
    checker, builder, table = (os.path.abspath(a) for a in sys.argv[1:4])
    failures = []
    count = 0
    for name, command, source, status, output in cases(table):
        count += 1
        folder = tempfile.mkdtemp(prefix="quorix-messages-")
        try:
            os.symlink(checker, os.path.join(folder, "quorix-check"))
            os.symlink(builder, os.path.join(folder, "quorix-build"))
            with open(os.path.join(folder, "mine.txt"), "w", encoding="utf-8") as f:
                f.write(source)
            done = subprocess.run([os.path.join(folder, command[0]), *command[1:]], cwd=folder,
                                  capture_output=True, text=True, timeout=60)
            got = done.stdout + done.stderr
            if done.returncode != status or got != output:
                failures.append(f"=== {name}\nexit {done.returncode}, expected {status}\n"
                                f"--- got\n{got}--- expected\n{output}")
        finally:
            shutil.rmtree(folder, True)
    for f in failures:
        print(f)
    print(f"{count - len(failures)} of {count} cases as in the table")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
