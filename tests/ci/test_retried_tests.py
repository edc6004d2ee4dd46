"""scripts/retried_tests.py against ctest's real output: a small project whose tests pass,
fail for good, or fail once and pass on the retry, run the way the test presets run
(until-pass, 2 attempts, in parallel), twice into one log as .ci/run's output holds them.

usage: test_retried_tests.py <ctest> <retried_tests.py>
"""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CTEST, SCRIPT = sys.argv[1:3]
CMAKE = os.path.join(os.path.dirname(CTEST), "cmake")

PROJECT = textwrap.dedent(
    """\
    cmake_minimum_required(VERSION 3.25)
    project(retries NONE)
    enable_testing()
    add_test(NAME steady COMMAND true)
    add_test(NAME always_fails COMMAND false)
    # Fails on its first attempt of a run, passes on the second.
    add_test(NAME passes_second_time
             COMMAND sh -c "[ -e once ] && rm once || {{ touch once; exit 1; }}")
    add_test(NAME times_out_once
             COMMAND sh -c "[ -e slow ] && rm slow || {{ touch slow; exec sleep 30; }}")
    set_tests_properties(times_out_once PROPERTIES TIMEOUT 2)
    add_test(NAME {name} COMMAND true)
    """
)


def ctest_run(top, name, extra_test):
    source = os.path.join(top, name + "-src")
    build = os.path.join(top, name)
    os.makedirs(source)
    with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
        f.write(PROJECT.format(name=extra_test))
    subprocess.run([CMAKE, "-S", source, "-B", build], check=True, capture_output=True)
    done = subprocess.run(
        [CTEST, "--repeat", "until-pass:2", "-j3", "--output-on-failure"],
        cwd=build,
        capture_output=True,
        text=True,
    )
    return done.stdout + done.stderr


class RetriedTests(unittest.TestCase):
    def lines_for(self, *runs):
        with tempfile.TemporaryDirectory() as top:
            log = "".join(ctest_run(top, name, extra) for name, extra in runs)
            path = os.path.join(top, "log")
            with open(path, "w") as f:
                f.write(log)
            done = subprocess.run(
                [sys.executable, SCRIPT, path], capture_output=True, text=True, check=True
            )
        return done.stdout.splitlines()

    def test_each_run_names_its_retried_tests(self):
        self.assertEqual(
            self.lines_for(("default", "only_here"), ("asan", "only_there")),
            ["default: passes_second_time, times_out_once", "asan: passes_second_time, times_out_once"],
        )

    def test_a_run_with_no_retry_says_none(self):
        with tempfile.TemporaryDirectory() as top:
            build = os.path.join(top, "default")
            os.makedirs(build + "-src")
            with open(os.path.join(build + "-src", "CMakeLists.txt"), "w") as f:
                f.write("cmake_minimum_required(VERSION 3.25)\nproject(p NONE)\n"
                        "enable_testing()\nadd_test(NAME ok COMMAND true)\n"
                        "add_test(NAME bad COMMAND false)\n")
            subprocess.run([CMAKE, "-S", build + "-src", "-B", build], check=True,
                           capture_output=True)
            out = subprocess.run([CTEST, "--repeat", "until-pass:2"], cwd=build,
                                 capture_output=True, text=True).stdout
            path = os.path.join(top, "log")
            with open(path, "w") as f:
                f.write(out)
            done = subprocess.run([sys.executable, SCRIPT, path], capture_output=True,
                                  text=True, check=True)
        self.assertEqual(done.stdout.splitlines(), ["default: none"])

    def test_a_log_without_ctest_fails(self):
        with tempfile.NamedTemporaryFile("w", suffix=".log") as f:
            f.write("nothing ran\n")
            f.flush()
            done = subprocess.run([sys.executable, SCRIPT, f.name], capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
