# Sourced by demo.sh and test.sh: installs the Debian packages that are missing.
# ensure_packages NAME...
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq -o DPkg::Lock::Timeout=900
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# What building, testing and the demo need.
# The stand-in archivers link libarchive and the compression libraries it
# uses statically, and libseccomp for the long-lived reader's system-call
# filter: each -dev package ships the .a file.
# The JSON output is written with nlohmann's JSON library (headers only).
BUILD_PACKAGES=(cmake make g++ libgtest-dev nlohmann-json3-dev
  libarchive-dev nettle-dev liblzma-dev libzstd-dev libbz2-dev zlib1g-dev libseccomp-dev)
ARCHIVER_PACKAGES=(zip unzip arj lhasa jlha-utils p7zip-full)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The tests make hostile and old-method archives with a few lines of Python,
# make TAR and CAB archives with bsdtar and gcab, check the JSON output against
# its schema, and render the HTML page in Chromium's headless shell.
TEST_PACKAGES=(python3 libarchive-tools gcab python3-jsonschema chromium-headless-shell)
# What the package test needs: dpkg-shlibdeps (dpkg-dev) and file for cpack's
# dependency list, lintian to check the package, man for systemd-analyze's look
# at the units' Documentation= (systemd-analyze itself is used where it is).
PACKAGE_PACKAGES=(dpkg-dev file lintian man-db)
# The benchmarks under bench/ (not run by test.sh): GNU time reads the peak
# resident size of a whole run in bench/large_area_bench.sh.
BENCH_PACKAGES=(time python3)
