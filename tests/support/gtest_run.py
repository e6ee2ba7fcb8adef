"""Runs one GoogleTest of the test binary for the Python interop checks."""
import os
import subprocess


def run_one_gtest(tests, name, env_var, scratch):
    """Runs test `name` with `env_var` naming the scratch folder; True when it passed."""
    env = dict(os.environ, **{env_var: scratch})
    run = subprocess.run([tests, f"--gtest_filter={name}"], env=env, capture_output=True, text=True)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout)
        print(run.stderr)
        print(f"{name} failed")
        return False
    return True
