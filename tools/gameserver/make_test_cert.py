"""Self-signed test certificate for the server's HTTPS mode, made with the
openssl command line: python3 make_test_cert.py DIR prints the two paths."""

import os
import subprocess
import sys


def make_test_cert(directory, days=2):
    """(certificate path, key path) for "localhost" and 127.0.0.1 in directory.
    The certificate is its own authority: clients trust it by that file."""
    os.makedirs(directory, exist_ok=True)
    cert = os.path.join(directory, "cert.pem")
    key = os.path.join(directory, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256",
         "-days", str(days), "-subj", "/CN=localhost",
         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.chmod(key, 0o600)
    return cert, key


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_test_cert.py DIR")
    print("\n".join(make_test_cert(sys.argv[1])))
