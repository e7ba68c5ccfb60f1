# Asks a stand-in in its serve mode for the descriptions of archives, four
# requests on their way at a time, as Tarvell does.
#
#   python3 serve_client.py STANDIN OUT < LIST
#
# LIST: one "FORMAT PATH" a line (FORMAT Z or L). Prints "N OUTCOME" for the
# N-th archive (0 taken, 1 no description, 2 cannot read) and writes the bytes
# of a taken description to OUT/N; then "exit STATUS" of the stand-in. A
# malformed answer or a reader that ended early ends the script with 1.
import array, os, socket, struct, subprocess, sys

standin, out = sys.argv[1], sys.argv[2]
jobs = [line.rstrip('\n').split(' ', 1) for line in sys.stdin if line.strip()]
mine, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
reader = subprocess.Popen([standin, '--serve'], stdin=theirs.fileno(), stderr=subprocess.DEVNULL)
theirs.close()


def exactly(n):
    data = b''
    while len(data) < n:
        more = mine.recv(n - len(data))
        if not more:
            print('reader ended early')
            sys.exit(1)
        data += more
    return data


def send(number):
    fmt, path = jobs[number]
    fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
    request = fmt.encode() + b'\0\0\0' + struct.pack('=I', number)
    mine.sendmsg([request], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array('i', [fd]))])
    os.close(fd)


sent = 0
for number in range(len(jobs)):
    while sent < len(jobs) and sent < number + 4:
        send(sent)
        sent += 1
    got, outcome, length = struct.unpack('=IB3xI', exactly(12))
    if got != number or outcome > 2 or (outcome == 0) != (length > 0) or length > 1 << 20:
        print('malformed answer %d %d %d' % (got, outcome, length))
        sys.exit(1)
    data = exactly(length)
    if outcome == 0:
        with open(os.path.join(out, str(number)), 'wb') as f:
            f.write(data)
    print(number, outcome)
mine.close()
print('exit', reader.wait())
