#!/usr/bin/env python3
"""Re-runs one form script and checks that it gives the committed form back,
byte for byte. The script runs in a temporary copy of forms/ (its working
directory, as it expects to be run from the source root), so the committed
forms are never touched; it must write its form there and change no other.

usage: check_form_script.py SOURCE_ROOT SCRIPT FORM
    e.g. check_form_script.py . scripts/spil531_form.py forms/SpiL531.ui"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile


def first_difference(committed, written, name):
    """The first few lines where the written form departs from the committed one."""
    diff = difflib.unified_diff(committed.decode('utf-8', 'replace').splitlines(),
                                written.decode('utf-8', 'replace').splitlines(),
                                f'{name} (committed)', f'{name} (written)', n=1, lineterm='')
    return '\n'.join(line for _, line in zip(range(20), diff))


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    root, script, form = os.path.abspath(argv[1]), argv[2], argv[3]
    with tempfile.TemporaryDirectory(prefix='form_script_') as work:
        shutil.copytree(os.path.join(root, 'forms'), os.path.join(work, 'forms'))
        # A form the script leaves alone keeps this time stamp.
        target = os.path.join(work, form)
        os.utime(target, ns=(0, 0))
        run = subprocess.run([sys.executable, '-B', os.path.join(root, script)], cwd=work,
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            print(f'{script} failed ({run.returncode}):\n{run.stdout}{run.stderr}')
            return 1
        if os.stat(target).st_mtime_ns == 0:
            print(f'{script} did not write {form}')
            return 1

        faults = []
        for folder, _, files in os.walk(os.path.join(work, 'forms')):
            for name in sorted(files):
                written_path = os.path.join(folder, name)
                relative = os.path.relpath(written_path, work)
                committed_path = os.path.join(root, relative)
                with open(written_path, 'rb') as f:
                    written = f.read()
                committed = b''
                if os.path.exists(committed_path):
                    with open(committed_path, 'rb') as f:
                        committed = f.read()
                if written != committed:
                    faults.append(first_difference(committed, written, relative))
        if faults:
            print(f'{script} does not give the committed forms back:')
            print('\n'.join(faults))
            return 1
    print(f'{script}: {form} as committed')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
