#!/usr/bin/env python3
"""Runs one scenario folder: a program started headless from an input script in a fresh working
folder that holds the shipped data files and the scenario's fixtures; then every file under
expected/ must have come out byte for byte, and the exit status must match.

@WORK@ in script.txt and in the values of the env file stands for the absolute path of the working
folder, so that a scenario can name host paths as they stand. A script that holds it is run from a
copy with the path put in, written as script.txt into the working folder."""
import argparse
import difflib
import os
import shutil
import subprocess
import sys


def copy_tree(src, dst):
    if os.path.isdir(src):
        shutil.copytree(src, dst, dirs_exist_ok=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--case", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--update", action="store_true",
                    help="write what came out into expected/ instead of comparing")
    a = ap.parse_args()
    a.program = os.path.abspath(a.program)
    a.case = os.path.abspath(a.case)
    a.data = os.path.abspath(a.data)

    if os.path.isdir(a.work):
        shutil.rmtree(a.work)
    os.makedirs(a.work)
    copy_tree(a.data, a.work)
    copy_tree(os.path.join(a.case, "fixtures"), a.work)
    # Optional "absent": names of shipped data files (one a line) the case runs without.
    absent_file = os.path.join(a.case, "absent")
    if os.path.exists(absent_file):
        with open(absent_file) as f:
            for line in f:
                name = line.strip()
                if name and not name.startswith("#") and os.path.exists(os.path.join(a.work, name)):
                    os.remove(os.path.join(a.work, name))

    env = dict(os.environ)
    for k in list(env):
        if k.startswith("DRAFTMILL_"):
            del env[k]
    env["DRAFTMILL_VIDEO"] = "headless"
    env["DRAFTMILL_SCRIPT"] = os.path.join(a.case, "script.txt")
    work_abs = os.path.abspath(a.work)
    with open(env["DRAFTMILL_SCRIPT"], "rb") as f:
        script = f.read()
    if b"@WORK@" in script:
        env["DRAFTMILL_SCRIPT"] = os.path.join(work_abs, "script.txt")
        with open(env["DRAFTMILL_SCRIPT"], "wb") as f:
            f.write(script.replace(b"@WORK@", work_abs.encode()))
    env["DRAFTMILL_LOG"] = os.path.join(a.work, "events.log")
    env_file = os.path.join(a.case, "env")
    if os.path.exists(env_file):
        with open(env_file) as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#") and "=" in line:
                    k, v = line.split("=", 1)
                    env[k] = v.replace("@WORK@", work_abs)
    try:
        proc = subprocess.run([a.program], cwd=a.work, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=100)
    except subprocess.TimeoutExpired:
        print("scenario timed out")
        return 1
    with open(os.path.join(a.work, "stderr.txt"), "wb") as f:
        f.write(proc.stderr)
    with open(os.path.join(a.work, "stdout.txt"), "wb") as f:
        f.write(proc.stdout)
    with open(os.path.join(a.work, "exit_status"), "w") as f:
        f.write("%d\n" % proc.returncode)

    exp_dir = os.path.join(a.case, "expected")
    if a.update:
        for root, _, files in os.walk(exp_dir):
            for name in files:
                rel = os.path.relpath(os.path.join(root, name), exp_dir)
                shutil.copyfile(os.path.join(a.work, rel), os.path.join(exp_dir, rel))
        return 0

    failed = False
    if not os.path.exists(os.path.join(exp_dir, "exit_status")) and proc.returncode != 0:
        print("exit status %d, expected 0" % proc.returncode)
        failed = True
    for root, _, files in os.walk(exp_dir):
        for name in sorted(files):
            exp_path = os.path.join(root, name)
            rel = os.path.relpath(exp_path, exp_dir)
            got_path = os.path.join(a.work, rel)
            if not os.path.exists(got_path):
                print("missing output: %s" % rel)
                failed = True
                continue
            with open(exp_path, "rb") as f:
                want = f.read()
            with open(got_path, "rb") as f:
                got = f.read()
            if want != got:
                failed = True
                print("differs: %s" % rel)
                try:
                    diff = difflib.unified_diff(want.decode().splitlines(), got.decode().splitlines(),
                                                "expected/" + rel, "got/" + rel, lineterm="")
                    for i, line in enumerate(diff):
                        if i > 60:
                            print("...")
                            break
                        print(line)
                except UnicodeDecodeError:
                    print("  (binary: %d bytes expected, %d got)" % (len(want), len(got)))
    if failed:
        sys.stdout.write("stderr of the run:\n" + proc.stderr.decode(errors="replace")[-2000:])
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
